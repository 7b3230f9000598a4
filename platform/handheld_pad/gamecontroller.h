// The ports' pad: a standard game controller whose face buttons give the game's keys by the labels
// the device prints on them, and the keys a port manager's key mapper sends in its place.
#pragma once

#include "platform/binding_common.h"

// How the device labels its face buttons: Nintendo's way (south B, east A, west Y, north X; most
// of these handhelds) or Xbox's (south A, east B, west X, north Y). QUORIX_PAD_LABELS=xbox picks
// the second; the launcher sets it.
enum { BIND_LABELS_NINTENDO, BIND_LABELS_XBOX, BIND_LABEL_STYLES };
// Game-controller buttons of each logical key (up to two, -1 for none), in ControlState order. The
// directions are also read from hat 0 and the left stick.
extern const int bind_port_pad_buttons[BIND_LABEL_STYLES][CNTRL_KEYS][2];
// The label style a value of QUORIX_PAD_LABELS names: "xbox", or Nintendo's for "nintendo", none
// (null or empty) and anything else, which is reported on standard error.
int bindPortPadLabelsNamed(const char* named);
// The label style of this process's QUORIX_PAD_LABELS, read once.
int bindPortPadLabels();
// Raw state of the logical keys from the pad with that label style, joined with the keys of the
// desktop keyboard table held in keys (null for none).
void bindKeysFromPortPad(const BindPad& pad, int labels, const Uint8* keys, int raw[CNTRL_KEYS]);
