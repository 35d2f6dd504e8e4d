// The message window at the bottom of the play screen.
#pragma once

class Player;
class Enemy;
class Scene;

// The message window's texts, as the game shows them. The tests take them from
// here.
namespace message {
inline constexpr const char* Opening = "あれ？\nまだ誰も来てない？";
inline constexpr const char* Locked = "鍵がかかっている";
inline constexpr const char* ToolRoomKey = "用具室のカギを手に入れた";
inline constexpr const char* StudyRoomKey = "自習室のカギを手に入れた";
inline constexpr const char* FrontEntranceKey = "正面玄関のカギを手に入れた";
inline constexpr const char* SomethingThere = "............あれ...？\n何か.......いる.......？";
inline constexpr const char* Epilogue =
    "化け物は校舎の外までは追ってこなかった...。\n"
    "あれから、何もなかったかのように日常生活を過ごしている...。\n"
    "アレが何だったのか...今でもわからない。";

}  // namespace message

class Comment {
public:
    bool shown = true;
    bool locked = false;
    int image = 0;

    void Load();
    void Init();
    void Update(int progress, int roomX, Player* player, Enemy* enemy, Scene* scene);
};
