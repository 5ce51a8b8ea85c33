// Resource numbers shared by the Windows programs' resource scripts and their code.
#pragma once

// The program icon: the lowest number, so Explorer shows it for the executable.
#define QUORVEL_ICON_ID 1
