#include "story/comment.h"

void Comment::Load() {}
void Comment::Init() {}
void Comment::Update(int, int, Player*, Enemy*, Scene*) {}
