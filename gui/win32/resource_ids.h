// Identifiers shared by the resource script and the Win32 view. Only the
// view's component table turns them into component names.
#pragma once

#define TOBRISK_ID_O1 101
#define TOBRISK_ID_A1 102
#define TOBRISK_ID_MEMO1 201
#define TOBRISK_ID_STATUSBAR1 202
