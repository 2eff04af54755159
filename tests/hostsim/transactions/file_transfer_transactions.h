// The host's file transfer, four fixed-width transactions served through the fixed-width
// dispatcher (fixed_width_calls.h) with their record layouts added to its definitions:
//
//   NTREQSND  NTREQIFSX: IFSTYP, IFSKEY      -> NTIFSNBRY: IFSNBR, a new number
//   NTSNDIFS  NTIFSIDXY: IFSNBR, FILLEN, FILNAM; NTFILDTAY: FILDTA pieces   -> stores the file
//   NTRCVIFS  NTIFSNBRY: IFSNBR              -> NTFILDTAY: FILDTA pieces of 2048; NTRCVIFSZ: FILLEN
//   NTDLTIFS  NTIFSNBRY: IFSNBR              -> forgets the file
//
// A number the host never gave, or a stored text whose length differs from its FILLEN, is
// refused with return code -1.
#pragma once

#include <map>
#include <string>

namespace hostsim {

class HostSim;

// The record layouts of the four transactions (the client loads the same from the host).
extern const char kFileTransferDefinitions[];

struct HostFile {
  std::string name;    // FILNAM
  std::string base64;  // the joined FILDTA pieces
  int length = 0;      // FILLEN as the host will state it
};

void RegisterFileTransferTransactions(HostSim& host);
// The files held, by number.
std::map<std::string, HostFile> HostFiles(HostSim& host);
// Puts a file under a number, as if uploaded (a test states a wrong length this way).
void PutHostFile(HostSim& host, const std::string& number, HostFile file);

}  // namespace hostsim
