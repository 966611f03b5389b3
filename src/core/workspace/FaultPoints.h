#pragma once
// Named points in the writers where a test can have the process killed outright,
// to prove that a kill at any step leaves complete old or complete new files.
// Armed through the environment variable QUILTOR_FAULT, a comma-separated list:
//   kill@POINT      the process kills itself (SIGKILL) the first time it reaches POINT
//   kill@POINT#N    ... the N-th time
//   NAME            a switch that faultSwitch(NAME) reports (e.g. "no-rename-exchange")
// Unset, every point costs one comparison.

// Kills the process here when QUILTOR_FAULT asks for it.
void faultPoint(const char *point);

// True when QUILTOR_FAULT holds the switch `name`.
bool faultSwitch(const char *name);
