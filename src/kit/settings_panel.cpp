/*
 * Works as a small state machine over a private copy of the settings: a cursor picks a row, a slot
 * picks one of its names, and a waiting flag decides whether input moves the panel or fills that
 * slot. Press() moves, steps a value, starts waiting or closes; KeyPressed() and PadPressed()
 * deliver the awaited name to Choose(). Edits are made on a copy of the settings and stored
 * through Set(), so a refused choice leaves nothing behind. Rows() builds the display afresh from
 * this state.
 */
#include "kit/settings_panel.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "kit/language.h"

namespace kit::settings {
namespace {

std::string T(const char* japanese) { return language::Translate(japanese); }

// Indexed like Settings::keys, so the order here must match the game keys' order there.
const char* const GameKeyLabels[GameKeyCount] = {
    "移動:上",           "移動:下",           "移動:左",      "移動:右",
    "アクション(Enter)", "アクション(Space)", "メニュー(Esc)"};

std::string Percent(int value) { return std::to_string(value) + "%"; }

std::string TextSizeName(TextSize size) {
    switch (size) {
        case TextSize::Auto: return T("自動");
        case TextSize::Normal: return T("1倍");
        case TextSize::OneAndHalf: return T("1.5倍");
        case TextSize::Double: return T("2倍");
    }
    return "";
}

std::string CaptionsName(Captions captions) {
    switch (captions) {
        case Captions::Auto: return T("自動");
        case Captions::On: return T("表示する");
        case Captions::Off: return T("表示しない");
    }
    return "";
}

// A language by its own name, as a switch between languages shows it.
std::string LanguageName(const std::string& code) {
    if (code.empty()) return T("システムに合わせる");
    if (code == "ja") return "日本語";
    if (code == "en") return "English";
    return code;
}

// A pad's button by where it sits, in the language's words (the file's
// names are "south", "start" ...).
std::string PadButtonWord(const std::string& name) {
    static constexpr std::pair<std::string_view, const char*> Words[] = {
        {"south", "下のボタン"}, {"east", "右のボタン"},        {"west", "左のボタン"},
        {"north", "上のボタン"}, {"start", "スタート"},         {"leftshoulder", "L"},
        {"rightshoulder", "R"},  {"leftstick", "左スティック"}, {"rightstick", "右スティック"}};
    for (const auto& [button, word] : Words)
        if (button == name) return T(word);
    // A button without an entry in the table is shown by its file name.
    return name;
}

// Steps through an enum whose values run from 0 to count - 1, wrapping at both ends. Adding count
// keeps the remainder from going negative: value 0, by -1, count 4 gives (0 - 1 + 4) % 4 = 3.
template <class Enum>
Enum Cycled(Enum value, int count, int by) {
    return static_cast<Enum>((static_cast<int>(value) + by + count) % count);
}

}  // namespace

Panel::Panel(Settings settings, std::vector<std::string> languages)
    : settings_(std::move(settings)), languages_(std::move(languages)) {}

// The one source of row order: cursor_ is an index into this list, and Rows() draws from it.
// Cursor 0 is the music volume, 1 the effects, and 2 the first game key.
std::vector<Panel::Place> Panel::Places() const {
    std::vector<Place> places = {{Row::Music}, {Row::Effects}};
    for (int i = 0; i < GameKeyCount; ++i) places.push_back({Row::Key, i});
    for (Row row : {Row::Wasd, Row::PadAct, Row::PadPause, Row::TextSize, Row::Captions,
                    Row::Language, Row::Defaults, Row::Close})
        places.push_back({row});
    return places;
}

// The pointer leads into the s passed in, so callers can edit a copy, and it lasts no longer than
// s. Rows without slots give null.
std::vector<std::string>* Panel::Slots(Settings& s, const Place& p) {
    switch (p.row) {
        case Row::Key: return &s.keys[p.index];
        case Row::PadAct: return &s.padButtons[static_cast<int>(PadAction::Act)];
        case Row::PadPause: return &s.padButtons[static_cast<int>(PadAction::Pause)];
        default: return nullptr;
    }
}

void Panel::Set(Settings changed) {
    // An edit that ends in the same settings does not count as a change; once set, changed_ stays
    // true even if the player undoes everything.
    if (changed == settings_) return;
    settings_ = std::move(changed);
    changed_ = true;
}

void Panel::Press(PanelKey key) {
    if (!open_) return;
    // Until the awaited name arrives, other panel keys are dropped and the prompt stays in note_.
    if (waiting_) {
        if (key == PanelKey::Back) {
            waiting_ = false;
            note_.clear();
        }
        return;
    }
    // A message lasts until the next key that the panel acts on.
    note_.clear();
    const int rows = static_cast<int>(Places().size());
    switch (key) {
        case PanelKey::Up:
            // Adding rows - 1 is a step up without a negative remainder: from 0 it lands on the
            // last row.
            cursor_ = (cursor_ + rows - 1) % rows;
            slot_ = 0;
            return;
        case PanelKey::Down:
            cursor_ = (cursor_ + 1) % rows;
            slot_ = 0;
            return;
        case PanelKey::Left: Step(-1); return;
        case PanelKey::Right: Step(+1); return;
        case PanelKey::Back: open_ = false; return;
        case PanelKey::Delete: Remove(); return;
        case PanelKey::Enter: break;
    }
    const Place p = At();
    switch (p.row) {
        case Row::Key:
        case Row::PadAct:
        case Row::PadPause:
            waiting_ = true;
            note_ = p.row == Row::Key ? T("キーを押してください(Escで取り消し)")
                                      : T("パッドのボタンを押してください(Escで取り消し)");
            return;
        case Row::Wasd: {
            Settings s = settings_;
            AddWasd(s);
            // Equal settings mean AddWasd() had nothing it could add. The test must come before
            // Set(), which moves s away and overwrites settings_.
            if (s == settings_) note_ = T("W/A/S/Dはもう使われています");
            Set(std::move(s));
            return;
        }
        case Row::Defaults: {
            Settings s;
            s.language = settings_.language;  // the words stay readable
            Set(std::move(s));
            note_ = T("初期設定に戻しました");
            return;
        }
        case Row::Close: open_ = false; return;
        // Enter on a value row acts as Right. The choices wrap around, but a volume stops at 100.
        default: Step(+1); return;
    }
}

void Panel::Step(int by) {
    const Place p = At();
    Settings s = settings_;
    // Ten points a step, held to 0 to 100: 95 goes up to 100, and from there down to 90.
    auto volume = [by](int v) { return std::clamp(v + 10 * by, 0, 100); };
    switch (p.row) {
        case Row::Music: s.musicVolume = volume(s.musicVolume); break;
        case Row::Effects: s.effectsVolume = volume(s.effectsVolume); break;
        case Row::Key:
        case Row::PadAct:
        // Moving between slots changes no setting, so it returns before Set().
        case Row::PadPause: slot_ = std::clamp(slot_ + by, 0, MaxKeysPerGameKey - 1); return;
        // The counts 4 and 3 match the values named in TextSizeName() and CaptionsName(); a value
        // added to either enum needs its count raised, or the cycle will not reach it.
        case Row::TextSize: s.textSize = Cycled(s.textSize, 4, by); break;
        case Row::Captions: s.captions = Cycled(s.captions, 3, by); break;
        case Row::Language: {
            // The empty code, which follows the system, comes before the game's languages. With ja
            // and en there are three choices, and Left from the empty one gives (0 - 1 + 3) % 3 =
            // 2, en. A code not in the list steps as if from the empty one.
            std::vector<std::string> choices = {""};
            choices.insert(choices.end(), languages_.begin(), languages_.end());
            auto it = std::find(choices.begin(), choices.end(), s.language);
            const int at = it == choices.end() ? 0 : static_cast<int>(it - choices.begin());
            const int n = static_cast<int>(choices.size());
            s.language = choices[(at + by + n) % n];
            break;
        }
        default: return;
    }
    Set(std::move(s));
}

// Puts the name in the chosen slot of a copy, then checks the whole key or button table. Callers
// make sure the row has slots, since the pointer is not tested here.
void Panel::Choose(const std::string& name) {
    const Place p = At();
    Settings s = settings_;
    std::vector<std::string>& slots = *Slots(s, p);
    // With one name held, slot 0 replaces it and slot 1 appends a second.
    if (slot_ < static_cast<int>(slots.size())) {
        slots[slot_] = name;
    } else {
        slots.push_back(name);
    }
    const std::string why = p.row == Row::Key ? CheckKeys(s.keys) : CheckPadButtons(s.padButtons);
    // The wait ends even when the name is refused, so another try needs Enter again. The reason
    // itself is not shown; whatever it says, the player gets the same note.
    waiting_ = false;
    if (!why.empty()) {
        note_ = p.row == Row::Key ? T("そのキーはもう使われています")
                                  : T("そのボタンはもう使われています");
        return;
    }
    note_.clear();
    Set(std::move(s));
}

bool Panel::KeyPressed(const std::string& name) {
    if (!open_ || !waiting_ || At().row != Row::Key) return false;
    // An unusable key is taken, but the wait goes on and the player can press another at once,
    // unlike a refusal in Choose().
    if (name.empty() || !std::count(KeyNames().begin(), KeyNames().end(), name)) {
        note_ = T("そのキーは使えません");
        return true;
    }
    Choose(name);
    return true;
}

bool Panel::PadPressed(const std::string& name) {
    // False tells the desk that the button was not awaited, so it can work the panel instead.
    if (!open_ || !waiting_ || (At().row != Row::PadAct && At().row != Row::PadPause)) return false;
    if (!std::count(PadButtonNames().begin(), PadButtonNames().end(), name)) {
        note_ = T("そのボタンは使えません");
        return true;
    }
    Choose(name);
    return true;
}

void Panel::Remove() {
    Settings s = settings_;
    std::vector<std::string>* slots = Slots(s, At());
    // Nothing to remove on a row without slots, or on the empty slot shown as "-".
    if (slots == nullptr || slot_ >= static_cast<int>(slots->size())) return;
    // The last name stays, so removal cannot leave a game key or pad action with no way to press
    // it.
    if (slots->size() == 1) {
        note_ = T("最後のひとつは外せません");
        return;
    }
    slots->erase(slots->begin() + slot_);
    // Erasing slot 0 moves the second name into it: Up and W become W alone.
    slot_ = 0;
    Set(std::move(s));
}

std::string Panel::Heading() const { return T("設定"); }

std::vector<PanelRow> Panel::Rows() const {
    std::vector<PanelRow> rows;
    const std::vector<Place> places = Places();
    for (int i = 0; i < static_cast<int>(places.size()); ++i) {
        const Place& p = places[i];
        PanelRow row;
        row.selected = i == cursor_;
        auto slots = [&](const std::vector<std::string>& names, auto word) {
            for (const std::string& name : names) row.values.push_back(word(name));
            // The dash marks the free slot: one name shows as "Up", "-", and a full list gets
            // none.
            if (row.values.size() < MaxKeysPerGameKey) row.values.push_back("-");
            // Other rows keep -1, so a single slot at most is marked in the whole panel.
            if (row.selected) row.chosenValue = slot_;
        };
        switch (p.row) {
            case Row::Music:
                row.label = T("音楽の音量");
                row.values = {Percent(settings_.musicVolume)};
                break;
            case Row::Effects:
                row.label = T("効果音の音量");
                row.values = {Percent(settings_.effectsVolume)};
                break;
            case Row::Key:
                row.label = T(GameKeyLabels[p.index]);
                slots(settings_.keys[p.index], [](const std::string& name) { return name; });
                break;
            case Row::Wasd: row.label = T("W/A/S/Dでも移動する"); break;
            case Row::PadAct:
                row.label = T("パッド:アクション");
                slots(settings_.padButtons[static_cast<int>(PadAction::Act)], PadButtonWord);
                break;
            case Row::PadPause:
                row.label = T("パッド:メニュー");
                slots(settings_.padButtons[static_cast<int>(PadAction::Pause)], PadButtonWord);
                break;
            case Row::TextSize:
                row.label = T("文字の大きさ");
                row.values = {TextSizeName(settings_.textSize)};
                break;
            case Row::Captions:
                row.label = T("追跡の字幕");
                row.values = {CaptionsName(settings_.captions)};
                break;
            case Row::Language:
                row.label = T("言語");
                row.values = {LanguageName(settings_.language)};
                break;
            case Row::Defaults: row.label = T("初期設定に戻す"); break;
            case Row::Close: row.label = T("閉じる"); break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace kit::settings
