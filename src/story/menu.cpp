#include "story/menu.h"

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/kit.h"
#include "scene/scene.h"
#include "story/comment.h"
#include "story/item.h"
#include "world/collision.h"

void Menu::Load() {
    image = kit::LoadImage("RuvoImg/Menu.png");
    cursorImage = kit::LoadImage("RuvoImg/Select.png");
    escapeSound = kit::LoadSound("RuvoSound/EscapeSound.mp3");
}

void Menu::Update(Scene* scene, Player* player, Enemy* enemy, Collision* collision, Item* item,
                  Comment* comment) {
    if (!open) return;

    kit::DrawImage(PanelX, PanelY, image, true);
    kit::DrawImage(53, cursor, cursorImage, true);

    // Separate tests: with both arrows held Down acts first, then Up.
    if (kit::KeyDown(kit::key::Down) && cursor < TitleEntry) {
        kit::PlaySound(scene->selectSound, kit::PlayMode::Once);
        cursor += EntryStep;
    }
    if (kit::KeyDown(kit::key::Up) && cursor > CloseEntry) {
        kit::PlaySound(scene->selectSound, kit::PlayMode::Once);
        cursor -= EntryStep;
    }

    if (kit::KeyDown(kit::key::Enter) || kit::KeyDown(kit::key::Space)) {
        if (cursor == CloseEntry) {
            kit::PlaySound(escapeSound, kit::PlayMode::Once);
            open = false;
        } else if (cursor == TitleEntry) {
            kit::PlaySound(scene->enterSound, kit::PlayMode::Once);
            open = false;
            scene->state = Reset;
            // Leaving the game: neither the chase nor the footsteps may follow
            // onto the title screen.
            kit::StopSound(enemy->runBgm);
            enemy->bgmOn = false;
            kit::StopSound(player->walkSound);
            player->walkSoundOn = false;
        } else {
            kit::PlaySound(scene->enterSound, kit::PlayMode::Once);
            snapshot = SnapshotOf(player, enemy, collision, item, comment);
        }
    }

    if (open) ShowEntries();
    // Holds every open frame, so a held key acts once per menu frame.
    kit::Wait(100);
}

// Each entry's row, EntryStep high around the cursor's middle, across the
// panel.
void Menu::ShowEntries() const {
    constexpr int cursorMiddle = 20;  // the cursor picture is 40 px high
    kit::ChoiceBox entries[3];
    for (int i = 0; i < 3; i++) {
        const int stop = CloseEntry + i * EntryStep;
        entries[i] = {PanelX, stop + cursorMiddle - EntryStep / 2, PanelWidth, EntryStep};
    }
    kit::ShowChoices(kit::Choices::PauseMenu, entries, 3, (cursor - CloseEntry) / EntryStep);
}

Snapshot SnapshotOf(const Player* player, const Enemy* enemy, const Collision* collision,
                    const Item* item, const Comment* comment) {
    Snapshot s;
    s.playerX = player->x;
    s.playerY = player->y;
    s.enemyX = enemy->x;
    s.enemyY = enemy->y;
    s.enemyActive = enemy->active;
    s.enemyVisible = enemy->visible;
    s.roomX = collision->roomX;
    s.roomY = collision->roomY;
    s.progress = item->progress;
    s.commentShown = comment->shown ? 1 : 0;
    return s;
}

void Menu::RestoreSnapshot(Scene* scene, Player* player, Enemy* enemy, Collision* collision,
                           Item* item, Comment* comment) {
    // Everything the snapshot does not hold keeps what the new game's Init gave it.
    player->x = snapshot.playerX;
    player->y = snapshot.playerY;
    enemy->x = snapshot.enemyX;
    enemy->y = snapshot.enemyY;
    enemy->active = snapshot.enemyActive;
    enemy->visible = snapshot.enemyVisible;
    collision->roomX = snapshot.roomX;
    collision->roomY = snapshot.roomY;
    item->progress = snapshot.progress;
    comment->shown = snapshot.commentShown != 0;
    // Ends the Continue phase after this one frame, so the copy is made once.
    scene->state = Play;
}
