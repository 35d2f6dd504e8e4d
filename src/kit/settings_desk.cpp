/*
 * Turns named key and pad button presses into panel actions and keeps the settings in force in
 * step with the panel's copy. After a press the panel's settings are compared with the current
 * ones, and a difference rebuilds the key map, renames the prompts and calls the apply callback.
 * Loading replaces the settings outright and drops an open panel without saving it. The file is
 * written as the panel closes, if the settings differ from those at opening.
 */
#include "kit/settings_desk.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "kit/input.h"
#include "kit/kit.h"

namespace kit::settings {
namespace {

bool Has(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The panel's own keys on the keyboard, whatever the game's keys are set to.
std::optional<PanelKey> FixedPanelKey(std::string_view name) {
    if (name == "Up") return PanelKey::Up;
    if (name == "Down") return PanelKey::Down;
    if (name == "Left") return PanelKey::Left;
    if (name == "Right") return PanelKey::Right;
    if (name == "Enter" || name == "KeypadEnter" || name == "Space") return PanelKey::Enter;
    if (name == "Esc" || name == PanelKeyName) return PanelKey::Back;
    if (name == "Delete" || name == "Backspace") return PanelKey::Delete;
    return std::nullopt;
}

// The player's own keys work the panel as they work the game's menus.
std::optional<PanelKey> ForGameKey(int code) {
    switch (code) {
        case key::Up: return PanelKey::Up;
        case key::Down: return PanelKey::Down;
        case key::Left: return PanelKey::Left;
        case key::Right: return PanelKey::Right;
        case key::Enter:
        case key::Space: return PanelKey::Enter;
        case key::Esc: return PanelKey::Back;
        default: return std::nullopt;
    }
}

// The key help names the player's keys where they are not the game's own.
void NameKeysInPrompts(const Settings& settings) {
    const auto own = Settings::DefaultKeys();
    std::array<std::string, GameKeyCount> first;
    bool changed = false;
    for (int i = 0; i < GameKeyCount; ++i) {
        // An empty list falls back to the default name, so it counts as unchanged. Just first
        // names are compared: W added behind Up leaves the prompts alone.
        first[i] = settings.keys[i].empty() ? own[i].front() : settings.keys[i].front();
        changed = changed || first[i] != own[i].front();
    }
    input::UseOwnKeys(changed ? std::optional(first) : std::nullopt);
}

}  // namespace

Desk::Desk(std::vector<std::string> languages, Apply apply)
    : languages_(std::move(languages)), apply_(std::move(apply)) {
    NameKeysInPrompts(current_);
}

void Desk::Load(const std::string& path, std::string* report) {
    // Use() clears keep_, so the path and the flag are set after it; the other way round, closing
    // the panel would save nothing.
    Use(settings::Load(path, report));
    path_ = path;
    keep_ = true;
}

void Desk::Use(const Settings& settings) {
    keep_ = false;
    panel_.reset();
    current_ = settings;
    map_ = KeyMap(current_.keys);
    NameKeysInPrompts(current_);
    if (apply_) apply_(current_, Settings{});
}

void Desk::Take(const Settings& settings) {
    // Moving the cursor also ends up here, and must not rebuild the map or call apply_.
    if (settings == current_) return;
    const Settings before = std::exchange(current_, settings);
    map_ = KeyMap(current_.keys);
    NameKeysInPrompts(current_);
    if (apply_) apply_(current_, before);
}

void Desk::Open() {
    panel_.emplace(current_, languages_);
    atOpening_ = current_;
}

// Needs an open panel, since panel_ is dereferenced unchecked.
void Desk::Press(PanelKey key) {
    panel_->Press(key);
    AfterPanel();
}

void Desk::AfterPanel() {
    // Comes before the reset below: Current() refers to settings inside the panel, which the reset
    // destroys.
    Take(panel_->Current());
    if (panel_->Open()) return;
    panel_.reset();
    // Compares values, not presses: a volume moved from 50 to 60 and back writes nothing.
    if (!keep_ || current_ == atOpening_) return;
    std::string error;
    if (!Save(path_, current_, &error)) std::fprintf(stderr, "firstbell: %s\n", error.c_str());
}

void Desk::ClosePanel() {
    if (!panel_) return;
    // A waiting panel uses up the first Back to stop waiting, so closing it takes a second.
    if (panel_->Waiting()) panel_->Press(PanelKey::Back);
    Press(PanelKey::Back);
}

bool Desk::KeyDown(std::string_view name) {
    if (!panel_) {
        if (name != PanelKeyName) return false;
        Open();
        return true;
    }
    if (panel_->Waiting()) {
        if (name == "Esc") {
            Press(PanelKey::Back);
        } else {
            panel_->KeyPressed(std::string(name));
            AfterPanel();
        }
        return true;
    }
    // Fixed names win over the player's: Space stays Enter even if bound to a direction, while S
    // bound to down moves the cursor down.
    std::optional<PanelKey> key = FixedPanelKey(name);
    if (!key) key = ForGameKey(map_.CodeOf(name));
    if (key) Press(*key);
    return true;
}

bool Desk::PadButtonDown(std::string_view name) {
    if (!panel_) {
        if (name != PanelPadButton) return false;
        Open();
        return true;
    }
    // The order of the tests below matters. A waiting pad row gets the button before its current
    // meaning is looked up, and north bound to the action chooses instead of deleting.
    const auto& act = current_.padButtons[static_cast<int>(PadAction::Act)];
    const auto& pause = current_.padButtons[static_cast<int>(PadAction::Pause)];
    // Back stops waiting for a button, as Esc does for a key, and closes the
    // panel as the pause buttons do.
    if (name == PanelPadButton && panel_->Waiting()) Press(PanelKey::Back);
    else if (name == PadUp) Press(PanelKey::Up);
    else if (name == PadDown) Press(PanelKey::Down);
    else if (name == PadLeft) Press(PanelKey::Left);
    else if (name == PadRight) Press(PanelKey::Right);
    else if (panel_->PadPressed(std::string(name))) AfterPanel();
    else if (Has(act, name)) Press(PanelKey::Enter);
    else if (Has(pause, name) || name == PanelPadButton) Press(PanelKey::Back);
    else if (name == "north" || name == "west") Press(PanelKey::Delete);
    return true;
}

}  // namespace kit::settings
