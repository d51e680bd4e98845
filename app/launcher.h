#pragma once
// The seam to NELK's own configuration editor: the launcher builds the editor
// for one model, runs it modally and returns when it closes. The main dialog
// only calls it; the editor brings the implementation.
#include <string>

#include "plugin/abi/plugin_abi.h"

class EditorLauncher {
public:
    virtual ~EditorLauncher() = default;
    // Opens the editor for modelCode with its default configuration;
    // entryText is the model list's entry the user chose.
    virtual void OpenModel(int modelCode, const std::string& entryText, const CUnitNameSettings& settings,
                           int language) = 0;
};
