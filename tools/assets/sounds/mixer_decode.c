/* Decodes a sound the way the game plays it, with SDL2_mixer on a device of
 * 44.1 kHz, signed 16-bit stereo with 512-frame buffers, and writes the
 * samples raw to a file so they can be inspected.
 *
 *   mixer_decode chunk  in.mp3 out.raw
 *       Loads the file whole with Mix_LoadWAV, as the game loads its short
 *       sounds, and writes the chunk's buffer (the audio driver is not used).
 *   mixer_decode stream in.mp3 out.raw frames
 *       Plays the file through the music stream with Mix_LoadMUS and
 *       Mix_PlayMusic, as the game plays its music, and records what the
 *       mixer sends to the device from the first sample of the music on:
 *       with frames > 0, looping for ever and that many frames; with 0,
 *       once, to the end of the buffer in which it ends. The device is
 *       SDL's disk driver writing to /dev/null with no delay, so the mixer
 *       runs as fast as it can.
 *
 * Prints "<rate> <channels> <frames>" on success. */
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { Rate = 44100, Channels = 2, BufferFrames = 512 };

static int open_audio(void) {
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 0;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(Rate, AUDIO_S16SYS, Channels, BufferFrames) != 0) {
        fprintf(stderr, "Mix_OpenAudio: %s\n", Mix_GetError());
        return 0;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    if (freq != Rate || format != AUDIO_S16SYS || channels != Channels) {
        fprintf(stderr, "the device opened at %d Hz, format %#x, %d channels\n", freq, format,
                channels);
        return 0;
    }
    return 1;
}

static void close_audio(void) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}

static int write_raw(const char *path, const void *data, size_t bytes) {
    FILE *out = fopen(path, "wb");
    if (!out || fwrite(data, 1, bytes, out) != bytes || fclose(out) != 0) {
        fprintf(stderr, "cannot write %s\n", path);
        return 0;
    }
    return 1;
}

static int decode_chunk(const char *in, const char *out) {
    Mix_Chunk *chunk = Mix_LoadWAV(in);
    if (!chunk) {
        fprintf(stderr, "Mix_LoadWAV: %s\n", Mix_GetError());
        return 1;
    }
    if (!write_raw(out, chunk->abuf, chunk->alen)) return 1;
    printf("%d %d %u\n", Rate, Channels, chunk->alen / (2u * Channels));
    Mix_FreeChunk(chunk);
    return 0;
}

/* What the mixer's post-mix hook records; it runs on the audio thread
 * with the mixer locked, so Mix_PlayMusic cannot start the music part-way
 * through a buffer: the first buffer in which the music plays starts with
 * its first sample. */
struct Recording {
    Uint8 *data;
    size_t bytes, wanted; /* wanted 0: until the music ends */
    int started;
    SDL_atomic_t done;
};

static void record(void *udata, Uint8 *stream, int len) {
    struct Recording *r = udata;
    if (SDL_AtomicGet(&r->done)) return;
    int playing = Mix_PlayingMusic();
    if (!r->started && !playing) return;
    r->started = 1;
    size_t take = (size_t)len;
    if (r->wanted && take > r->wanted - r->bytes) take = r->wanted - r->bytes;
    Uint8 *grown = realloc(r->data, r->bytes + take);
    if (!grown) {
        SDL_AtomicSet(&r->done, 2);
        return;
    }
    r->data = grown;
    memcpy(r->data + r->bytes, stream, take);
    r->bytes += take;
    if (r->wanted ? r->bytes == r->wanted : !playing) SDL_AtomicSet(&r->done, 1);
}

static int decode_stream(const char *in, const char *out, long frames) {
    Mix_Music *music = Mix_LoadMUS(in);
    if (!music) {
        fprintf(stderr, "Mix_LoadMUS: %s\n", Mix_GetError());
        return 1;
    }
    struct Recording r = {0};
    r.wanted = (size_t)frames * 2u * Channels;
    Mix_SetPostMix(record, &r);
    if (Mix_PlayMusic(music, frames > 0 ? -1 : 0) != 0) {
        fprintf(stderr, "Mix_PlayMusic: %s\n", Mix_GetError());
        return 1;
    }
    /* A few minutes of music take well under a minute on the disk driver. */
    for (int waited = 0; !SDL_AtomicGet(&r.done); ++waited) {
        if (waited == 120000) {
            fprintf(stderr, "the music stream stalled after %zu bytes\n", r.bytes);
            return 1;
        }
        SDL_Delay(1);
    }
    Mix_HaltMusic();
    Mix_SetPostMix(NULL, NULL);
    if (SDL_AtomicGet(&r.done) != 1) {
        fprintf(stderr, "out of memory\n");
        return 1;
    }
    if (!write_raw(out, r.data, r.bytes)) return 1;
    printf("%d %d %zu\n", Rate, Channels, r.bytes / (2u * Channels));
    free(r.data);
    Mix_FreeMusic(music);
    return 0;
}

int main(int argc, char **argv) {
    int stream = argc == 5 && strcmp(argv[1], "stream") == 0;
    if (!stream && !(argc == 4 && strcmp(argv[1], "chunk") == 0)) {
        fprintf(stderr, "usage: %s chunk in.mp3 out.raw | stream in.mp3 out.raw frames\n",
                argv[0]);
        return 2;
    }
    if (stream) {
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
    } else {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (!open_audio()) return 1;
    int status = stream ? decode_stream(argv[2], argv[3], atol(argv[4]))
                        : decode_chunk(argv[2], argv[3]);
    close_audio();
    return status;
}
