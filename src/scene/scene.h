// The scene state that the main loop follows, and the three full-screen
// screens that are not play: the title, game over and the clear screen.
#pragma once

enum SceneState : int {
    Reset = 0,
    Continue = 1,
    Title = 2,
    Play = 3,
    Quit = 4,
    GameOver = 5,
    GameClear = 6,
};

class Scene {
public:
    // The title cursor's stops, one per entry; the cursor is drawn at
    // (stop / 2, stop * 8).
    static constexpr int NewGameEntry = 101;
    static constexpr int ContinueEntry = 113;
    static constexpr int QuitEntry = 125;
    static constexpr int EntryStep = 12;
    // Where a pointer chooses an entry: its row, EntryStep * 8 high around
    // the cursor's middle, from the cursor across its words (up to 420 px
    // wide after a 58 px gap: tools/assets/images/screens.py).
    static constexpr int EntryWidth = 480;

    int state = Reset;
    int titleImage = 0;
    int titleBgm = 0;
    int cursorImage = 0;
    int selectSound = 0;
    int cursor = NewGameEntry;
    int enterSound = 0;
    int gameOverImage = 0;
    int gameClearImage = 0;

    void Load();
    void StartTitleMusic();
    void UpdateTitle();
    // The title's entries, for a platform's pointer (kit::ShowChoices).
    void ShowEntries() const;
    void UpdateGameOver();
    void UpdateGameClear();
};
