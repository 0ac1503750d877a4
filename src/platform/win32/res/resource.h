#pragma once

// Icon resources; the lowest id is the one the shell shows for the program file.
#define IDI_APP 1
#define IDI_NORMAL 2
#define IDI_ALERT 3
#define IDI_COPY 4
