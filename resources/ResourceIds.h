// Resource numbers shared by the Windows programs' resource scripts and their code.
#pragma once

// The program icon: the lowest number, so Explorer shows it for the executable.
#define QUORVEL_ICON_ID 1

// The compiled catalogs (.mo), raw data.
#define QUORVEL_ENGLISH_CATALOG_ID 2
#define QUORVEL_CHINESE_CATALOG_ID 3
