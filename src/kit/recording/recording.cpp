// Recording backend: no window and no sound card, just a log that tests read.
#include "kit/recording/recording.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "kit/language.h"

namespace kit {
namespace {

// Everything the backend itself remembers sits here, so that Reset can clear it with one
// assignment. A new field needs a default value that suits a fresh test.
struct State {
    std::vector<recording::Event> log;
    std::set<int> keysDown;
    // Kept in microseconds so that fractions of a millisecond add up over frames: three frames
    // make 49998, read as 49 ms, where whole steps of 16 ms would give 48.
    long long clockUs = 0;
    bool autoClock = true;
    bool closed = false;
    int frames = 0;
    int pumps = 0;
    bool inPumpHook = false;
    int totalWait = 0;
    bool pretend = false;
    // Starts at 1, so 0 and the -1 of a failed load are never live handles.
    int nextHandle = 1;
    std::map<int, std::string> paths;  // live handles
    std::set<int> sounds;              // the live handles that are sounds
    std::set<int> looping;
    std::function<void(int)> hook;
    std::function<void(int)> waitHook;
    std::function<void(int, bool)> keyHook;
    std::optional<KeptGame> kept;    // what the game last handed over
    std::optional<KeptGame> toTake;  // what the next TakeKeptGame gives
    bool forgotten = false;
    // Kept apart from keysDown, which SetKey fills; KeyDown reports a key that either of them
    // holds.
    kit::settings::KeyboardHold held;  // the game keys that keys pressed by name hold
    std::unique_ptr<kit::settings::Desk> desk;
    Captions captions = Captions::Auto;
    bool hears = true;
};

State& S() {
    static State s;
    return s;
}

// Built at first use, and anew after Reset has dropped the old one. A reference got through
// PlayerSettings must therefore not be kept across Reset.
kit::settings::Desk& TheDesk() {
    if (!S().desk) S().desk = std::make_unique<kit::settings::Desk>(language::Spoken(), nullptr);
    return *S().desk;
}

// As long as a pump hook keeps the panel open, without a frame between.
constexpr int MostHeldPumps = 100000;

void Record(recording::Event e) { S().log.push_back(std::move(e)); }

bool Exists(const char* path) {
    if (S().pretend) return true;
    if (path == nullptr) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// Handles count up and are not reused until Reset, so an old log entry still names its file
// through PathOf.
int NewHandle(const char* path) {
    int h = S().nextHandle++;
    S().paths[h] = path;
    return h;
}

bool Live(int handle) { return handle > 0 && S().paths.count(handle) != 0; }
bool LiveSound(int handle) { return Live(handle) && S().sounds.count(handle) != 0; }
// An image is a live handle that is not in sounds. LoadSound must therefore enter its handles
// there, or they could be drawn.
bool LiveImage(int handle) { return Live(handle) && S().sounds.count(handle) == 0; }

}  // namespace

StartResult Start() { return StartResult::Ok; }

// The entries are copied, so the log stays good after the caller's array is gone.
void ShowChoices(Choices menu, const ChoiceBox* entries, int count, int cursor) {
    Record({.op = recording::Op::Choices,
            .x = static_cast<int>(menu),
            .y = cursor,
            .entries = std::vector<ChoiceBox>(entries, entries + count)});
}
void End() {}

bool Pump() {
    // Counted before anything else, so calls after the window closed count too.
    S().pumps++;
    // While the settings panel is open the game holds, as the real window's
    // pump holds while the panel is drawn over the picture.
    for (int held = 0; S().hook && !S().closed; ++held) {
        // Marks reads made by the hook itself, which KeyDown then keeps from keyHook.
        S().inPumpHook = true;
        S().hook(S().frames);
        S().inPumpHook = false;
        // With the panel closed the hook runs just once per Pump. With it open the loop goes round
        // again, until the hook closes the panel or the window.
        if (!TheDesk().PanelOpen()) break;
        // Closing the window ends the loop and makes Pump return false, so a test that forgets the
        // panel fails instead of hanging.
        if (held == MostHeldPumps) {
            std::fprintf(stderr, "recording: the settings panel was never closed\n");
            S().closed = true;
        }
    }
    return !S().closed;
}

void ClearScreen() { Record({.op = recording::Op::Clear}); }

void Present() {
    Record({.op = recording::Op::Present});
    S().frames++;
    // Whole-number division gives 16666, so 60 frames advance the clock by 999960 microseconds and
    // Clock reads 999, not 1000.
    if (S().autoClock) S().clockUs += 1000000 / 60;
}

int Clock() { return static_cast<int>(S().clockUs / 1000); }

void Wait(int ms) {
    // Runs before the length is settled: a hook that closes the window here turns this very wait
    // into 0. It is given the length asked for, even a negative one.
    if (S().waitHook && !S().closed) S().waitHook(ms);
    int waited = S().closed || ms < 0 ? 0 : ms;
    Record({.op = recording::Op::Wait, .ms = waited});
    S().totalWait += waited;
    if (S().autoClock) S().clockUs += static_cast<long long>(waited) * 1000;
}

bool KeyDown(int scanCode) {
    const bool down = S().keysDown.count(scanCode) != 0 || S().held.Holds(scanCode);
    // The answer is already fixed, so keys the hook changes count from the next read on.
    if (S().keyHook && !S().inPumpHook) S().keyHook(scanCode, down);
    return down;
}

int LoadImage(const char* path) {
    int h = Exists(path) ? NewHandle(path) : -1;
    // Failed loads are logged too, with handle -1, so a test can find missing files.
    Record({.op = recording::Op::LoadImage, .handle = h, .text = path ? path : ""});
    return h;
}

// Cells are numbered along the rows: with 4 columns of 32 by 48 cells, i = 5 lies at x = 32, y =
// 48. Each cell gets a handle of its own with the same path. out needs room for total handles; on
// failure they are all set to -1.
bool LoadDividedImage(const char* path, int total, int columns, int rows, int cellWidth,
                      int cellHeight, int* out) {
    // The last row may be left partly empty, so total can be less than columns * rows but not
    // more.
    bool ok = Exists(path) && total > 0 && columns > 0 && rows > 0 && total <= columns * rows &&
              cellWidth > 0 && cellHeight > 0;
    for (int i = 0; i < total; ++i) {
        out[i] = ok ? NewHandle(path) : -1;
        Record({.op = recording::Op::LoadImage,
                .handle = out[i],
                .x = ok ? i % columns * cellWidth : 0,
                .y = ok ? i / columns * cellHeight : 0,
                .x2 = ok ? cellWidth : 0,
                .y2 = ok ? cellHeight : 0,
                .text = path ? path : ""});
    }
    return ok;
}

void DrawImage(int x, int y, int handle, bool transparent) {
    // A dead handle or a sound's draws nothing and leaves no event, so a missing draw in the log
    // can mean a failed load.
    if (!LiveImage(handle)) return;
    Record({.op = recording::Op::DrawImage,
            .handle = handle,
            .x = x,
            .y = y,
            .transparent = transparent});
}

void DrawScaled(int cx, int cy, double scale, double angle, int handle, bool transparent,
                bool mirrorX) {
    if (!LiveImage(handle)) return;
    Record({.op = recording::Op::DrawScaled,
            .handle = handle,
            .x = cx,
            .y = cy,
            .scale = scale,
            .angle = angle,
            .transparent = transparent,
            .mirror = mirrorX});
}

// right and bottom are edges, not a width and height, and are logged unchanged.
void DrawStretched(int left, int top, int right, int bottom, int handle, bool transparent) {
    if (!LiveImage(handle)) return;
    Record({.op = recording::Op::DrawStretched,
            .handle = handle,
            .x = left,
            .y = top,
            .x2 = right,
            .y2 = bottom,
            .transparent = transparent});
}

// Packs red, green and blue from the high byte down: 255, 128, 0 gives 0xFF8000. Each part keeps
// its low 8 bits, so 256 becomes 0 rather than spilling into its neighbour.
Colour MakeColour(int r, int g, int b) {
    return (static_cast<Colour>(r & 255) << 16) | (static_cast<Colour>(g & 255) << 8) |
           static_cast<Colour>(b & 255);
}

void SetFontSize(int size) { Record({.op = recording::Op::FontSize, .size = size}); }

void DrawText(int x, int y, Colour colour, const char* text) {
    // The wording for the last kind of input is picked first, then key names are put into it. The
    // event keeps the result, so a later UseInput does not alter texts already logged.
    text = input::InWordsOfLast(text);
    Record({.op = recording::Op::Text,
            .x = x,
            .y = y,
            .colour = colour,
            .text = text ? input::WithKeyNames(text) : ""});
}

void ShowMessage(const char* text) {
    Record({.op = recording::Op::Message, .text = text ? text : ""});
}

int LoadSound(const char* path) {
    int h = Exists(path) ? NewHandle(path) : -1;
    if (h > 0) S().sounds.insert(h);
    Record({.op = recording::Op::LoadSound, .handle = h, .text = path ? path : ""});
    return h;
}

void PlaySound(int handle, PlayMode mode) {
    if (!LiveSound(handle)) return;
    bool loop = mode == PlayMode::Loop;
    // Playing the sound once later does not take it out again; StopSound does.
    if (loop) S().looping.insert(handle);
    Record({.op = recording::Op::Play, .handle = handle, .loop = loop});
}

void StopSound(int handle) {
    if (!LiveSound(handle)) return;
    S().looping.erase(handle);
    Record({.op = recording::Op::Stop, .handle = handle});
}

void AskForLanguage(std::string_view) {}

// Goes into kept, not toTake: a game handed over is not given back by TakeKeptGame unless a test
// passes it to SetKeptGame.
void KeepGame(const KeptGame& game) {
    S().kept = game;
    S().forgotten = false;
}

bool TakeKeptGame(KeptGame* game) {
    if (!S().toTake || game == nullptr) return false;
    *game = *S().toTake;
    // Given once; a second call returns false until SetKeptGame sets another.
    S().toTake.reset();
    return true;
}

void ForgetKeptGame() {
    S().kept.reset();
    S().forgotten = true;
}

void AskForCaptions(Captions asked) { S().captions = asked; }
// The command line wins over the player's settings.
bool CaptionsWanted() {
    // Auto passes the question on, from the command line to the settings and from there to
    // hearing. With Auto in both and hears false the answer is true; On or Off at either step
    // settles it.
    Captions asked = S().captions;
    if (asked == Captions::Auto) asked = settings::AsPlatformCaptions(TheDesk().Current().captions);
    return asked == Captions::On || (asked == Captions::Auto && !S().hears);
}

namespace recording {

// The input module keeps its state outside State, so it is put back by separate calls. Handles
// start from 1 again, so one kept from before may now name another file.
void Reset() {
    S() = State{};
    input::Used(input::Kind::Keyboard);
    input::UseOwnKeys(std::nullopt);
}
const std::vector<Event>& Log() { return S().log; }
// Empties the log alone: handles, clock and frame count go on.
void ClearLog() { S().log.clear(); }

std::vector<Event> Events(Op op) {
    std::vector<Event> out;
    for (const Event& e : S().log)
        if (e.op == op) out.push_back(e);
    return out;
}

int Count(Op op) { return static_cast<int>(Events(op).size()); }

std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const Event& e : S().log)
        if (e.op == Op::Text) out.push_back(e.text);
    return out;
}

void SetKey(int scanCode, bool down) {
    if (down) S().keysDown.insert(scanCode);
    else S().keysDown.erase(scanCode);
}
void ReleaseAllKeys() {
    S().keysDown.clear();
    S().held.Clear();
}

void PressKey(std::string_view name, bool down) {
    if (!down) {
        // A release skips the desk, so a key let go while the panel is open does not stay held.
        S().held.Release(name);
        return;
    }
    input::Used(input::Kind::Keyboard);
    kit::settings::Desk& desk = TheDesk();
    // Must be read before desk.KeyDown, which may open the panel.
    const bool wasOpen = desk.PanelOpen();
    if (desk.KeyDown(name)) {
        // The game's keys go up when the panel opens, as they do when the
        // real window gives the keyboard away.
        if (!wasOpen) S().held.Clear();
        return;
    }
    // The settings' keys are looked up at the moment of the press.
    S().held.Press(name, desk.Keys());
}

const kit::settings::Desk& PlayerSettings() { return TheDesk(); }
void UseSettings(const kit::settings::Settings& settings) { TheDesk().Use(settings); }
void UseInput(input::Kind kind) { input::Used(kind); }
void SetClock(int ms) { S().clockUs = static_cast<long long>(ms) * 1000; }
void SetAutoClock(bool on) { S().autoClock = on; }
// Nothing but Reset opens the window again.
void CloseWindow() { S().closed = true; }
bool WindowClosed() { return S().closed; }
void OnPump(std::function<void(int)> hook) { S().hook = std::move(hook); }
int FramesPresented() { return S().frames; }
int Pumps() { return S().pumps; }
void OnKeyRead(std::function<void(int, bool)> hook) { S().keyHook = std::move(hook); }
void OnWait(std::function<void(int)> hook) { S().waitHook = std::move(hook); }
void SetPlayerHears(bool hears) { S().hears = hears; }
int TotalWaitMs() { return S().totalWait; }
void PretendFilesExist(bool on) { S().pretend = on; }

std::string PathOf(int handle) {
    // Uses find because the map's operator[] would add the handle and so make it live.
    auto it = S().paths.find(handle);
    return it == S().paths.end() ? std::string() : it->second;
}

bool SoundLooping(int handle) { return S().looping.count(handle) != 0; }

void SetKeptGame(std::optional<KeptGame> game) { S().toTake = std::move(game); }
const std::optional<KeptGame>& Kept() { return S().kept; }
bool KeptGameForgotten() { return S().forgotten; }

}  // namespace recording
}  // namespace kit
