// The download-speed probe: how fast a file comes from a server, as the system check shows it.
//
// The file is fetched with the streamed GET of QVCom's transport over HTTP or HTTPS (full
// certificate verification against the system's roots and the bank's roots of the setting
// BankRootCertificates, proxy from the environment, nothing cached, no redirect followed). Reading
// stops when the file has been read or when the read has lasted the setting DownloadSpeedProbeMs
// (6000 ms); connecting and each wait on the server may last that time and one second more. The
// rate is the bytes read over the time from the request to the last byte, measured to the
// microsecond: a small file that comes in one piece still has a time, and so a rate.
//
// Threads: any thread; each call has its own client.
#pragma once

#include <cstdint>
#include <string>

// True when the HTTP status is exactly 200.
bool IsHttpStatusOk(long statusCode);

// The rate as the system check shows it: bytes / elapsed ms x 1.024, rounded to two decimals,
// written without trailing "0"s or a trailing point, then "KB/S"; 0 when no time elapsed. 12288
// bytes in 1000 ms give "12.58KB/S", 128000 bytes in 1024 ms "128KB/S", nothing "0KB/S".
std::string FormatDownloadRate(uint64_t bytes, double elapsedMs);

// The rate of the URL as above; "Unknow" when it is no "http://" or "https://" address, cannot be
// opened or does not answer status 200; the empty text when no HTTP handle can be made.
std::string MeasureDownloadSpeed(const std::string& url);
