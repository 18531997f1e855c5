#pragma once
// Printing in GUI tests: the toolkit's print dialog is driven for real, with the toolkit's own
// file printer writing a PDF file (the test machine has no print server).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

// Points the print data at the toolkit's "Print to File" printer writing a PDF file. The test
// machine has no print server: only the toolkit's file printer is looked for.
inline void PrintToPdf(wxPrintData& data, const std::string& path) {
    using GetSettings = void* (*)();
    using SetObject = void (*)(void*, const char*, ...);
    auto settings = reinterpret_cast<GetSettings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    auto setObject = reinterpret_cast<SetObject>(dlsym(RTLD_DEFAULT, "g_object_set"));
    ASSERT_TRUE(settings && setObject);
    setObject(settings(), "gtk-print-backends", "file", nullptr);
    data.SetPrinterName("Print to File");
    data.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    using SetFn = void (*)(GtkPrintSettings*, const char*, const char*);
    auto set = reinterpret_cast<SetFn>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set"));
    ASSERT_NE(set, nullptr);
    set(native->GetPrintConfig(), "output-uri", ("file://" + path).c_str());
    set(native->GetPrintConfig(), "output-file-format", "pdf");
}

// The few toolkit calls that drive its print dialog, looked up at run time.
struct GtkApi {
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    using ListToplevels = List* (*)();
    using FreeList = void (*)(List*);
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using SelectedPrinter = void* (*)(void*);
    using PrinterName = const char* (*)(void*);
    using IsVirtual = int (*)(void*);
    using Response = void (*)(void*, int);

    GtkApi() {
        listToplevels = reinterpret_cast<ListToplevels>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
        freeList = reinterpret_cast<FreeList>(dlsym(RTLD_DEFAULT, "g_list_free"));
        dialogType = reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gtk_print_unix_dialog_get_type"));
        isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        selectedPrinter =
            reinterpret_cast<SelectedPrinter>(dlsym(RTLD_DEFAULT, "gtk_print_unix_dialog_get_selected_printer"));
        isVirtual = reinterpret_cast<IsVirtual>(dlsym(RTLD_DEFAULT, "gtk_printer_is_virtual"));
        dialogResponse = reinterpret_cast<Response>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    }
    bool Ok() const {
        return listToplevels && freeList && dialogType && isA && selectedPrinter && isVirtual && dialogResponse;
    }
    void* PrintDialog() const {
        void* found = nullptr;
        List* all = listToplevels();
        for (List* l = all; l && !found; l = l->next)
            if (isA(l->data, dialogType())) found = l->data;
        freeList(all);
        return found;
    }
    bool SelectedPrinterIsFile(void* dialog) const {
        void* printer = selectedPrinter(dialog);
        return printer && isVirtual(printer);
    }

    ListToplevels listToplevels;
    FreeList freeList;
    GetType dialogType;
    IsA isA;
    SelectedPrinter selectedPrinter;
    IsVirtual isVirtual;
    Response dialogResponse;
};

// Runs print (which shows the real print dialog) and presses Print in the dialog as soon as it
// has the file printer selected. True when Print was pressed.
inline bool PressPrintInTheDialog(const std::function<void()>& print) {
    GtkApi gtk;
    EXPECT_TRUE(gtk.Ok());
    if (!gtk.Ok()) return false;
    bool pressed = false;
    wxTimer timer;
    wxStopWatch watch;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (void* dialog = gtk.PrintDialog()) {
            if (gtk.SelectedPrinterIsFile(dialog)) {
                timer.Stop();
                pressed = true;
                gtk.dialogResponse(dialog, -5);  // GTK_RESPONSE_OK
                return;
            }
        }
        if (watch.Time() > 20000) {
            timer.Stop();
            if (void* dialog = gtk.PrintDialog()) gtk.dialogResponse(dialog, -6);  // give up: Cancel
        }
    });
    timer.Start(50);
    print();
    timer.Stop();
    return pressed;
}
