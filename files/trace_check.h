// The check that the ".dat" files beside a chosen trace piece form one
// complete trace: one last piece, the piece numbers exactly 0 to the last
// one, and the same trace values (header bytes 40 and 52 to 59) in every piece.
#pragma once

#include <string>

// The launcher's trace check. Returns 0 (tracePath set to piece 0), 3 when
// positioning in a piece failed, 5 when the folder cannot be listed or a piece
// cannot be opened, 11 when the set is incomplete or inconsistent. An
// unexpected failure is traced and counts as 11.
int CheckTraceFile(const std::string& path, std::string& tracePath);
