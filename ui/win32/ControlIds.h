// The main window's control and menu command numbers, as its WM_COMMAND carries them.
#pragma once

enum ControlId : int {
    kB_lock = 101,
    kb_unlock,
    kb_grade,
    kb_pwd,
    kE_pwd,
    kPB_single,
    kPB_total,
    kL_filelist,
    kb_replace,
    kb_chose,
    kb_start,
    kb_exit,
    kN2 = 201,
    kN7,
    kN9,
    // 语言: 跟随系统, 简体中文, 繁體中文, English.
    kN11,
    kN12,
    kN13,
    kN14,
    // The tray icon's menu: 显示 Quorvel; its 退出 is kN9.
    kTrayShow = 301,
};
