// Every file the media generator makes and the game reads, in the order the game loads them: the
// one list that the media set's members, its loading and freeing, the generator's outputs (its
// CMake list reads the quoted paths of this file) and the media test all follow.
//   PICTURE(member, path)  a picture the media set holds as `member`
//   WALL(index, path)      the wall picture of colour `index` (R, G, B, W), in block_colours
//   SOUND(member, path)    a sound the media set holds as `member`
//   OTHER(path)            a generated picture the game reads elsewhere (splash, window icon)
// Paths are relative to the ready-to-run folder. Adding a sound: a SOUND row here, and its
// synthesis in tools/mkmedia/sounds.cpp (the generator refuses to run while a row has none).
#pragma once

#define QUORIX_MEDIA_FILES(PICTURE, WALL, SOUND, OTHER)                                            \
    PICTURE(title, "game/gfx/menu/title.bmp")                                                      \
    PICTURE(small_clock, "game/gfx/small/clock.bmp")                                               \
    PICTURE(small_coin, "game/gfx/small/coin.bmp")                                                 \
    PICTURE(small_fuel, "game/gfx/small/fuel.bmp")                                                 \
    PICTURE(small_whit, "game/gfx/small/whit.bmp")                                                 \
    PICTURE(small_top, "game/gfx/small/top.bmp")                                                   \
    PICTURE(small_bronze, "game/gfx/small/bronze.bmp")                                             \
    PICTURE(small_silver, "game/gfx/small/silver.bmp")                                             \
    PICTURE(small_gold, "game/gfx/small/gold.bmp")                                                 \
    PICTURE(small_perfect, "game/gfx/small/perfect.bmp")                                           \
    PICTURE(small_sum, "game/gfx/small/sum.bmp")                                                   \
    PICTURE(medal_bronze, "game/gfx/medal/bronze.bmp")                                             \
    PICTURE(medal_silver, "game/gfx/medal/silver.bmp")                                             \
    PICTURE(medal_gold, "game/gfx/medal/gold.bmp")                                                 \
    PICTURE(medal_perfect, "game/gfx/medal/perfect.bmp")                                           \
    WALL(0, "game/gfx/block/r.bmp")                                                                \
    WALL(1, "game/gfx/block/g.bmp")                                                                \
    WALL(2, "game/gfx/block/b.bmp")                                                                \
    WALL(3, "game/gfx/block/w.bmp")                                                                \
    PICTURE(block_coin, "game/gfx/block/c.bmp")                                                    \
    PICTURE(block_plus, "game/gfx/block/p.bmp")                                                    \
    PICTURE(block_minus, "game/gfx/block/m.bmp")                                                   \
    PICTURE(block_killer, "game/gfx/block/k.bmp")                                                  \
    PICTURE(block_pstart, "game/gfx/block/ps.bmp")                                                 \
    PICTURE(block_pfinish, "game/gfx/block/pf.bmp")                                                \
    PICTURE(start_marker, "game/gfx/etc/start.bmp")                                                \
    SOUND(sfx_button, "game/sfx/button.wav")                                                       \
    SOUND(sfx_whit, "game/sfx/whit.wav")                                                           \
    SOUND(sfx_coin, "game/sfx/coin.wav")                                                           \
    SOUND(sfx_failure, "game/sfx/failure.wav")                                                     \
    SOUND(sfx_success, "game/sfx/success.wav")                                                     \
    SOUND(sfx_acc, "game/sfx/acc.wav")                                                             \
    SOUND(sfx_fly, "game/sfx/fly.wav")                                                             \
    PICTURE(map_node, "game/gfx/map/map.bmp")                                                      \
    PICTURE(map_uncompleted, "game/gfx/map/uncompleted.bmp")                                       \
    PICTURE(map_pathopen, "game/gfx/map/pathopen.bmp")                                             \
    PICTURE(map_pathclosed, "game/gfx/map/pathclosed.bmp")                                         \
    PICTURE(map_marked, "game/gfx/map/marked.bmp")                                                 \
    PICTURE(player_image, "game/gfx/player/player.bmp")                                            \
    OTHER("game/gfx/etc/splash.bmp")                                                               \
    OTHER("icon32.bmp")

// The paths alone, for the generator and the tests: { path, is a sound }.
struct MediaFileName {
    const char* path;
    bool sound;
};
#define QUORIX_MEDIA_NAME_PICTURE(member, path) {path, false},
#define QUORIX_MEDIA_NAME_WALL(index, path) {path, false},
#define QUORIX_MEDIA_NAME_SOUND(member, path) {path, true},
#define QUORIX_MEDIA_NAME_OTHER(path) {path, false},
inline constexpr MediaFileName MEDIA_FILE_NAMES[] = {
    QUORIX_MEDIA_FILES(QUORIX_MEDIA_NAME_PICTURE, QUORIX_MEDIA_NAME_WALL, QUORIX_MEDIA_NAME_SOUND,
                       QUORIX_MEDIA_NAME_OTHER)};
#undef QUORIX_MEDIA_NAME_PICTURE
#undef QUORIX_MEDIA_NAME_WALL
#undef QUORIX_MEDIA_NAME_SOUND
#undef QUORIX_MEDIA_NAME_OTHER
