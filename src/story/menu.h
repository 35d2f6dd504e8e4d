// The pause menu and its in-memory snapshot of the game.
#pragma once

class Scene;
class Player;
class Enemy;
class Collision;
class Item;
class Comment;

// The defaults matter: Continue with nothing saved restores them, which puts the player at (1300,
// 400) in room (0, 0) with progress 0 and no opening message.
struct Snapshot {
    int playerX = 1300;
    int playerY = 400;
    int enemyX = 0;
    int enemyY = 0;
    bool enemyActive = false;
    bool enemyVisible = false;
    int roomX = 0;
    int roomY = 0;
    int progress = 0;
    int commentShown = 0;
};

// The game as it stands, copied as the pause menu's save copies it.
Snapshot SnapshotOf(const Player* player, const Enemy* enemy, const Collision* collision,
                    const Item* item, const Comment* comment);

class Menu {
public:
    // The cursor's stops, one per entry: its y on the screen.
    static constexpr int CloseEntry = 35;
    static constexpr int SaveEntry = 107;
    static constexpr int TitleEntry = 179;
    static constexpr int EntryStep = 72;
    // The panel's corner and width: a pointer chooses an entry across it.
    static constexpr int PanelX = 10;
    static constexpr int PanelY = 10;
    static constexpr int PanelWidth = 420;

    int image = 0;
    int escapeSound = 0;
    int cursorImage = 0;
    int cursor = CloseEntry;
    bool open = false;
    Snapshot snapshot;

    void Load();
    void Update(Scene* scene, Player* player, Enemy* enemy, Collision* collision, Item* item,
                Comment* comment);
    void RestoreSnapshot(Scene* scene, Player* player, Enemy* enemy, Collision* collision,
                         Item* item, Comment* comment);

private:
    // The entries, for a platform's pointer (kit::ShowChoices).
    void ShowEntries() const;
};
