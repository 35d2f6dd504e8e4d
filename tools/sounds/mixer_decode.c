/* Decodes a sound the way the game does - SDL2_mixer's Mix_LoadWAV into a
 * device of 44.1 kHz, signed 16-bit stereo - and writes the chunk's samples
 * raw to a file, so the decoded buffer can be inspected.
 *
 *   SDL_AUDIODRIVER=dummy mixer_decode in.mp3 out.raw [rate]
 *
 * Prints "<rate> <channels> <frames>" on success. */
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s in.mp3 out.raw [rate]\n", argv[0]);
        return 2;
    }
    int rate = argc > 3 ? atoi(argv[3]) : 44100;
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(rate, AUDIO_S16SYS, 2, 1024) != 0) {
        fprintf(stderr, "Mix_OpenAudio: %s\n", Mix_GetError());
        return 1;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    Mix_Chunk *chunk = Mix_LoadWAV(argv[1]);
    if (!chunk) {
        fprintf(stderr, "Mix_LoadWAV: %s\n", Mix_GetError());
        return 1;
    }
    FILE *out = fopen(argv[2], "wb");
    if (!out || fwrite(chunk->abuf, 1, chunk->alen, out) != chunk->alen) {
        fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    fclose(out);
    printf("%d %d %u\n", freq, channels, chunk->alen / (2u * (unsigned)channels));
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    return 0;
}
