// The settings panel of the desktop, as rows of words: what it shows and
// what each of its keys does to the settings. The backend opens it with F1,
// hands it the panel's keys and the keys and pad buttons pressed while it
// waits for one, and draws its rows over the picture; the game holds while
// it is open. No SDL here.
#pragma once

#include <string>
#include <vector>

#include "kit/settings.h"

namespace kit::settings {

// What the player presses in the panel, whatever their own keys are.
enum class PanelKey { Up, Down, Left, Right, Enter, Back, Delete };

struct PanelRow {
    std::string label;                // in the current language
    std::vector<std::string> values;  // one value, or a key row's slots
    int chosenValue = -1;             // the slot the cursor is on, in a key row
    bool selected = false;
    bool operator==(const PanelRow&) const = default;
};

class Panel {
public:
    // `languages`: the codes the game speaks, the game's own first.
    explicit Panel(Settings settings, std::vector<std::string> languages);

    const Settings& Current() const { return settings_; }
    // True once anything was changed since the panel was made.
    bool Changed() const { return changed_; }
    bool Open() const { return open_; }

    // The panel's own keys. While a row waits for a key, Back stops waiting.
    void Press(PanelKey key);
    // A key of the keyboard, by its name in the settings (KeyNames()), or ""
    // for one that cannot be a game key; taken only while a key row waits.
    // True when the panel took it.
    bool KeyPressed(const std::string& name);
    // A pad button, by position (PadButtonNames()); taken only while a pad
    // row waits, else it works the panel as the pad works the game.
    bool PadPressed(const std::string& name);
    bool Waiting() const { return waiting_; }

    // What to draw, top to bottom, and the line under the rows: what the
    // panel waits for, or why it refused the last choice.
    std::string Heading() const;
    std::vector<PanelRow> Rows() const;
    std::string Note() const { return note_; }

private:
    enum class Row {
        Music,
        Effects,
        Key,
        Wasd,
        PadAct,
        PadPause,
        TextSize,
        Captions,
        Language,
        Defaults,
        Close
    };
    struct Place {
        Row row;
        int index = 0;  // the game key of a key row
    };
    std::vector<Place> Places() const;
    Place At() const { return Places()[cursor_]; }
    static std::vector<std::string>* Slots(Settings& s, const Place& p);
    void Step(int by);
    void Choose(const std::string& name);
    void Remove();
    void Set(Settings changed);

    Settings settings_;
    std::vector<std::string> languages_;
    int cursor_ = 0;
    int slot_ = 0;  // 0 or 1 in a key or pad row
    bool waiting_ = false;
    bool open_ = true;
    bool changed_ = false;
    std::string note_;
};

}  // namespace kit::settings
