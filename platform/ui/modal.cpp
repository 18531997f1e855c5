/*
 * Holds the hook that answers dialogs and the handler for unanswered ones; nested hooks link to
 * the one they replace.
 */
#include "platform/ui/modal.h"

namespace {
ScopedModalHook* gHook = nullptr;
ModalHook gUnanswered;
}  // namespace

ModalHook* CurrentModalHook() { return gHook ? &gHook->counting_ : nullptr; }

void SetUnansweredModalHandler(ModalHook handler) { gUnanswered = std::move(handler); }
ModalHook* UnansweredModalHandler() { return gUnanswered ? &gUnanswered : nullptr; }

ScopedModalHook::ScopedModalHook(ModalHook hook) : hook_(std::move(hook)), previous_(gHook) {
    // Captures this, so the object must stay where it was built.
    counting_ = [this](wxObject& dialog) {
        ++calls_;
        return hook_(dialog);
    };
    gHook = this;
}

// Scopes must end in reverse order, or a dead hook comes back.
ScopedModalHook::~ScopedModalHook() { gHook = previous_; }

int PressOk(wxDialog& dialog) {
    if (!dialog.Validate() || !dialog.TransferDataFromWindow()) return 0;
    return wxID_OK;
}
