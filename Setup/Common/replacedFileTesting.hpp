// What the native body of replacedFileSystem.hpp offers the tests: a volume without second names.
#pragma once

/// Makes AddSecondName answer Unsupported, as on a FAT volume, while `refuse`.
void RefuseSecondNames(bool refuse);
