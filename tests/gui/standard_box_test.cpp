// The toolkit's standard message box on a real display: every kind shows its
// icon, in both languages, with the icon theme and without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "platform/wx/application.h"
#include "wx_environment.h"
#include "x11_probe.h"

#ifdef NELK_WITHOUT_ICON_THEME
#define BOX_SUITE StandardBoxWithoutIconTheme
constexpr const char* kShotSuffix = "_no_theme";
// No icon theme anywhere GTK looks, from before the toolkit starts.
const bool noIconTheme = ::setenv("XDG_DATA_DIRS", "/nonexistent", 1) == 0 &&
                         ::setenv("XDG_DATA_HOME", "/nonexistent", 1) == 0 && ::setenv("HOME", "/nonexistent", 1) == 0;
#else
#define BOX_SUITE StandardBox
constexpr const char* kShotSuffix = "";
#endif

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_standard_box_test"));

using platform::StockIcon;

// The icon the box shows: its picture on the screen, or an empty image.
wxImage iconOf(wxDialog& box, const probe::Window& shown)
{
    for (wxWindow* child : box.GetChildren()) {
        auto* icon = dynamic_cast<wxStaticBitmap*>(child);
        if (icon == nullptr || !icon->IsShown() || !icon->GetBitmap().IsOk()) continue;
        const wxRect r = icon->GetScreenRect();
        wxImage shot = probe::capture(shown);
        const int x = r.x - shown.x, y = r.y - shown.y;
        if (x < 0 || y < 0 || x + r.width > shot.GetWidth() || y + r.height > shot.GetHeight()) return {};
        return shot.GetSubImage(wxRect(x, y, r.width, r.height));
    }
    return {};
}

// Pixels that differ from the picture's top-left one: what is drawn on it.
int drawn(const wxImage& image)
{
    int n = 0;
    const probe::Rgb corner = probe::pixel(image, 0, 0);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const probe::Rgb p = probe::pixel(image, x, y);
            if (std::abs(p.r - corner.r) + std::abs(p.g - corner.g) + std::abs(p.b - corner.b) > 60) ++n;
        }
    return n;
}

// Shows the box and hands its picture to `look` once it is painted; then ends it.
void whileBoxShown(const std::string& text, const std::string& caption, StockIcon icon,
                   const std::vector<platform::wx::BoxButton>& buttons,
                   const std::function<void(const wxImage& shot, const wxImage& icon)>& look)
{
    wxTimer timer;
    probe::PaintedCheck painted({0x80, 0x80, 0x80});
    std::optional<wxImage> last;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool looked = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* box = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && d->GetTitle().utf8_string() == caption)
                box = d;
        const auto shown = probe::find(caption);
        // Painted: two looks a moment apart give the same picture.
        if (box && shown) {
            wxImage now = probe::capture(*shown);
            if (last && last->GetWidth() == now.GetWidth() && last->GetHeight() == now.GetHeight() &&
                std::equal(now.GetData(), now.GetData() + now.GetWidth() * now.GetHeight() * 3, last->GetData())) {
                look(now, iconOf(*box, *shown));
                looked = true;
                box->EndModal(wxID_CANCEL);
                return;
            }
            last = now;
        }
        if (std::chrono::steady_clock::now() < end)
            timer.StartOnce(100);
        else if (box)
            box->EndModal(wxID_CANCEL);
    });
    timer.StartOnce(100);
    platform::wx::showStandardBox(nullptr, text, caption, icon, buttons);
    EXPECT_TRUE(looked) << caption << " was not shown";
}

TEST(BOX_SUITE, EveryKindShowsItsIconInBothLanguages)
{
#ifdef NELK_WITHOUT_ICON_THEME
    ASSERT_TRUE(noIconTheme);
#endif
    struct Case {
        StockIcon icon;
        const char* name;
    };
    const Case cases[] = {{StockIcon::information, "information"},
                          {StockIcon::warning, "warning"},
                          {StockIcon::error, "error"},
                          {StockIcon::question, "question"}};
    for (int language : {1, 0}) {
        const std::string text = language ? "Continue to close the screen?" : "画面を閉じますか？";
        // The toolkit's own labels, as the program asks for them.
        const std::vector<platform::wx::BoxButton> ok{{1, ""}};
        const std::vector<platform::wx::BoxButton> yesNo{{6, ""}, {7, ""}};
        whileBoxShown(text, "gui-box-none", StockIcon::none, ok,
                      [](const wxImage&, const wxImage& icon) { EXPECT_FALSE(icon.IsOk()) << "no icon asked"; });
        for (const Case& c : cases) {
            const std::string caption = std::string("gui-box-") + c.name + (language ? "-en" : "-ja");
            SCOPED_TRACE(caption);
            whileBoxShown(text, caption, c.icon, c.icon == StockIcon::question ? yesNo : ok,
                          [&](const wxImage& shot, const wxImage& icon) {
                              probe::save(shot, std::string("standard_box_") + c.name + (language ? "_en" : "_ja") +
                                                    kShotSuffix);
                              // A picture of at least 32 pixels, with a good part of it drawn.
                              ASSERT_TRUE(icon.IsOk());
                              EXPECT_GE(icon.GetWidth(), 32);
                              EXPECT_GT(drawn(icon), icon.GetWidth() * icon.GetHeight() / 8);
                          });
        }
    }
}

} // namespace
