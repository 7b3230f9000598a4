// The front door of pictures and sounds: their headers are checked here, on the file's bytes,
// before SDL's loaders see them, so that no damaged or hostile file reaches code that trusts it.
#pragma once

#include <string>

// Largest side of a picture: far above any screen, and small enough that every picture, converted
// to 32 bits, keeps its rows within SDL's 16-bit pitch and its rectangles within 16 bits.
constexpr int GFX_MAX_PICTURE_SIDE = 4096;
// Largest picture or sound file read at all.
constexpr long MEDIA_FILE_LIMIT = 96L * 1024L * 1024L;

// Reads the file's bytes exactly (no text-mode rule). False with the reason when it can't be
// opened or is larger than MEDIA_FILE_LIMIT; missing is true when it does not exist.
bool mediaReadFile(const std::string& path, std::string& bytes, std::string& reason,
                   bool* missing = nullptr);

// Checks a RIFF/WAVE file: every chunk within the file (a RIFF size beyond the file's end counts
// as the end of the file), uncompressed PCM, 1 or 2 channels, 8 or
// 16 bits, 4,000 to 192,000 Hz, and a data chunk of whole frames. On success wav holds the same
// sound as a minimal file (one 16-byte fmt chunk, then the data chunk), which is all that SDL is
// given; otherwise reason says what is wrong.
bool sfxCheckWAV(const std::string& bytes, std::string& wav, std::string& reason);

// Checks a BMP file: a known info header within the file, 1 to GFX_MAX_PICTURE_SIDE pixels each
// way, 1, 4, 8, 16, 24 or 32 bits per pixel, no compression (colour masks only for 16 and 32
// bits, each at most 8 contiguous bits), a palette within the file that covers every pixel and
// follows a 12- or 40-byte header, and every row of pixels within the file. False with the reason
// otherwise.
bool gfxCheckBMP(const std::string& bytes, std::string& reason);
