// Copies a host packet read as TIniPlus (the reply form of the communication binding) into the
// request packet form QVIniPlus that the business managers answer with, and back.
#pragma once

class QVIniPlus;
class TIniPlus;

// Empties target, then copies every section of source, record by record (key to value), into
// records of sections of the same names. A section without records is copied as an empty section.
void CopyTIniPlusToPacket(const TIniPlus& source, QVIniPlus& target);

// Empties target, then puts every record of every section of source into target, record by
// record and in order; a section without records does not appear in target.
void CopyPacketToTIniPlus(const QVIniPlus& source, TIniPlus& target);
