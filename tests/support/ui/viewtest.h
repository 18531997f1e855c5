#pragma once
// A project built in memory over the demo map area of the build, shown in the real main frame:
// a network of a chosen kind with sites, links and obstacles, the project bar added and the map
// view out of its blank state.
#include <memory>
#include <string>

#include "app/ui/app.h"
#include "map/maparea.h"
#include "map/textlayers.h"
#include "map/ui/mapview.h"
#include "map/vectlayers.h"
#include "map/viewstate.h"
#include "model/links.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "services/paths.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

class ViewProject {
public:
    explicit ViewProject(int kind = kRelay, wxSize client = wxSize(800, 600)) {
        gMapDir = BuildDir() + "/demo/map";
        gEquipmentDir = BuildDir() + "/demo/Equip";
        OpenMapArea(gMapDir);
        ResetAreaDefaults();
        InstallVectorLayers(MakeDefaultVectorLayers());
        InstallTextLayers(MakeDefaultTextLayers());
        NetworkData data(kind);
        data.name = "Net001";
        gNetworks.push_back(std::make_unique<TNetwork>(data));
        net = gNetworks.back().get();
        gCurrentNetwork = net;
        gMapType = kMapRelief;
        frame->SetClientSize(client);
        frame->Show();
        view = App().View();
        PumpUntil([&] { return view->IsShownOnScreen() && view->GetClientSize().x > 0; }, 2000);
        view->InitProjectView();
        App().AddProjectBar();
    }
    ~ViewProject() {
        view->CloseProjectView();
        ClearProjectObjects();
        App().RemoveProjectBar();
        view->SetBlank(true);
        CloseMapArea();
    }
    TSite* Site(int id, Point at) {
        SiteData d;
        d.id = id;
        d.name = "S" + std::to_string(id);
        d.label.text = d.name;
        d.mapPosition = at;
        TSite* s = net->AddSite(d);
        for (int k = 0; k < 2; ++k) {
            StationData st;
            st.id = id * 10 + k;
            s->AddStation(st);
        }
        return s;
    }
    TLine* Link(TSite* a, TSite* b) {
        const int ka = a->GetStation(0)->GetLink() ? 1 : 0, kb = b->GetStation(0)->GetLink() ? 1 : 0;
        return net->AddLine(a->GetStation(ka)->GetId(), b->GetStation(kb)->GetId(), gLineGeneral);
    }
    TObstacle* Obstacle(int id, Point at) {
        ObstacleData d = NewObstacleData(at);
        d.id = id;
        d.name = "O" + std::to_string(id);
        gObstacles.push_back(std::make_unique<TObstacle>(d));
        return gObstacles.back().get();
    }
    // Paints now and waits until the picture is composed.
    bool Paint() {
        view->Refresh(false);
        view->Update();
        return PumpUntil([&] { return !RedrawRequested(); }, 3000);
    }

    ScopedPathSettings paths;
    MainWindowFixture window;
    TMainFrame* frame = window.frame;
    TMapWindow* view = nullptr;
    TNetwork* net = nullptr;
};
