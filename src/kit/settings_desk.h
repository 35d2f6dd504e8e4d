// The player's settings as a platform holds them while the game runs: read
// from their file at start, the panel (settings_panel.h) opened over the
// game with F1 and worked with the keyboard or a pad, every change handed to
// the platform at once, and the file written when the panel closes having
// changed something. Both backends take their keys and pad buttons through
// it by name; no SDL here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/key_map.h"
#include "kit/settings.h"
#include "kit/settings_panel.h"

namespace kit::settings {

// The key that opens and closes the panel: one the game never reads.
inline constexpr std::string_view PanelKeyName = "F1";
// The pad's button that does the same: Back (Select, View, Share, "-" by
// the pad's own labels), which the game never reads and no setting can
// give it (PadButtonNames() leaves it out). Guide is not used: the system
// or a game launcher often takes it for itself.
inline constexpr std::string_view PanelPadButton = "back";

// The pad's D-pad by the names the desk takes them by, as a pad's buttons
// (PadButtonNames()) are; the left stick pushed past its dead zone counts
// as the D-pad.
inline constexpr std::string_view PadUp = "dpup", PadDown = "dpdown", PadLeft = "dpleft",
                                  PadRight = "dpright";

class Desk {
public:
    // Called with the settings in force at every change, and with those
    // before it (at Load and Use: with the defaults before).
    using Apply = std::function<void(const Settings& now, const Settings& before)>;

    // `languages`: the codes the game speaks, its own first.
    Desk(std::vector<std::string> languages, Apply apply);

    // The settings of the file at `path`, where the panel keeps them from now
    // on; a line for stderr in `report` where the file is not used.
    void Load(const std::string& path, std::string* report);
    // These settings as if read from a file, and kept nowhere.
    void Use(const Settings& settings);

    const Settings& Current() const { return current_; }
    const KeyMap& Keys() const { return map_; }

    bool PanelOpen() const { return panel_.has_value(); }
    // What the open panel shows; null while it is closed.
    const Panel* OpenPanel() const { return panel_ ? &*panel_ : nullptr; }

    // A key of the keyboard went down (not a repeat), by its name in the
    // settings (KeyNames()), "F1", or "" for any other. True when the desk
    // took it (F1, or any key while the panel is open): the game never sees
    // it, nor its release.
    bool KeyDown(std::string_view name);
    // A pad's button went down, by where it sits (PadButtonNames(), the
    // D-pad's names above, PanelPadButton), or "" for one with no name. True
    // when the desk took it: Back, which opens the panel, and any while the
    // panel is open (the D-pad moves, the action buttons choose, the pause
    // buttons and Back close or stop waiting, north or west take a key
    // away).
    bool PadButtonDown(std::string_view name);

    // Closes the panel as its own Esc would (the game is ending with it open).
    void ClosePanel();

private:
    void Open();
    void Press(PanelKey key);
    void Take(const Settings& settings);  // applied at once
    void AfterPanel();

    std::vector<std::string> languages_;
    Apply apply_;
    Settings current_;
    KeyMap map_;
    std::optional<Panel> panel_;
    Settings atOpening_;
    std::string path_;
    bool keep_ = false;  // the settings came from a file, and go back there
};

}  // namespace kit::settings
