/*
 * Keeps the language choice apart from the windowing code: the controller acts only through a
 * DialogSurface.
 */
#pragma once
// The language dialog, resource 768, as its controller.
#include "platform/core/dialog_surface.h"
#include "platform/core/dialog_template.h"

class CLanguageSelectDlg {
public:
    enum : int { IDD = 768, IDC_TITLE = 784, IDC_VERSION = 785, IDC_ENGLISH = 800, IDC_JAPANESE = 801, IDC_BAND = 816 };

    explicit CLanguageSelectDlg(platform::DialogSurface& surface) : m_Surface(surface) {}

    static const platform::DialogTemplate& Template();

    void OnInitDialog();
    void OnCommand(int id);
    void OnCloseBox() { m_Surface.endDialog(2); }

    // Holds English until a button is pressed.
    int m_Language = 1; // 0 Japanese, 1 English

private:
    // Not owned; it must outlive this controller.
    platform::DialogSurface& m_Surface;
};
