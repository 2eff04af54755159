// Copies a host packet read as TIniPlus (the reply form of the communication binding) into the
// request packet form QVIniPlus that the business managers answer with.
#pragma once

class QVIniPlus;
class TIniPlus;

// Empties target, then copies every section of source, record by record (key to value), into
// records of sections of the same names. A section without records is copied as an empty section.
void CopyTIniPlusToPacket(const TIniPlus& source, QVIniPlus& target);
