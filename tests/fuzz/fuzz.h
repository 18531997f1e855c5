#pragma once
// Shared by the fuzz targets: message boxes answer silently with their first button.
#include "platform/prompts.h"

class SilentPrompts : public Prompts {
public:
    SilentPrompts() { SetPrompts(this); }
    int Show(const std::string&, const std::string&, unsigned flags) override { return FirstButton(flags); }
};

inline void SilenceForFuzzing() { static SilentPrompts silent; }
