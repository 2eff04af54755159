// The defaults of the settings (see qvplatform/settings.h): one row per value that the Windows
// design built into the code, with that built-in value as its default. A new setting is one row
// here; its name says what it is used for.
#include "qvplatform/settings.h"

namespace platform {
namespace {

constexpr SettingDefault kSettingDefaults[] = {
    // RC4 key of the Base64 text codec that keeps settings and secrets at rest in the registry
    // and in the global store.
    {kTextCodecKeySetting, "qzt417"},
    // Key of the keyed MD5 digest of the crypto binding.
    {"DigestMd5Key", "qzt40617253"},
    // Key of the symmetric cipher of encrypted data files such as settings.dat.
    {"DataFileKey", "lumafern5170364"},
    // Key file of the encrypted streams of the crypto library: 32 random bytes readable only by
    // their owner, made at the first write; a relative path lies below the installation folder.
    {"StreamKeyFile", "Bin\\QVCrypt.key"},
    // Folder of the user's certificate key, a software key store (private key under the PIN and
    // certificate) standing in for the USB key; a relative path lies below the installation
    // folder.
    {"KeyStoreFolder", "UserKey\\"},
    // The bank's root certificates (PEM, or DER certificates one after another) against which
    // the crypto library checks the bank host's certificate chain; a relative path lies below the
    // installation folder. Without the file no host chain is trusted.
    {"BankRootCertificates", "Bin\\BankRoots.pem"},
    // Where the crypto library keeps the last trusted host certificate chain, so that the channel
    // handshake can name it instead of receiving it again; a relative path lies below the
    // installation folder.
    {"CertChainFile", "SysData\\QVCertChain.der"},
    // The 28-character key text that the host communication library hands to the crypto
    // library's key-text decoding at every InitCom.
    {"ComKeyText", "UVZDb20gc3RvcmVkIGtleSB0ZXh0"},
    // Password of the line encryption of the framework log, written into the log configuration
    // at every start-up of the system information.
    {"FrameworkLogPassword", "Tq8mLw2hRv5cXn7pBs4J"},
    // Salt appended to the decoded global key and key of the digests that derive the symmetric
    // key from it, at every start-up of the system information.
    {"GlobalKeySalt", "27358062"},
    // Most exchanges of one host call of the business module: continuation exchanges while the
    // host signals more, or pages of a keyed list. A host that never stops would otherwise hold
    // the user's session for ever.
    {"HostCallExchangeLimit", "10000"},
    // Time-outs in milliseconds of QVCom's HTTP requests: each applies to the connection and to
    // every wait on sent or received bytes. The channel's frames, the HttpRequest export, the
    // HttpCom export and the RequestUrl export.
    {"ChannelPostTimeoutMs", "60000"},
    // The 17-character label of the channel's session-key expansion, which the bank's host uses
    // too.
    {"ChannelKeyExpansionLabel", "QVCom session key"},
    // Key of the manager's encrypted lock-settings file (11 characters: three upper-case letters
    // and eight digits), shared by every lock form.
    {"ManagerLockFileKey", "QVM20061217"},
    {"HttpRequestTimeoutMs", "60000"},
    {"HttpComTimeoutMs", "5000"},
    {"RequestUrlTimeoutMs", "5000"},
    // The address from which the base module fetches the server list QVHOSTS2.TXT when the
    // settings file names none.
    {"HostListUrl", "https://download.bank.example/QuayView/QVHOSTS2.TXT"},
    // "1" lets the base module take the server list from a plain "http:" address; otherwise only
    // "https:" addresses are fetched, since the list decides where passwords are sent.
    {"AllowPlainHostListUrl", "0"},
    // "1" lets the base module use a development or test server (and their certificate chains);
    // otherwise such servers are refused before anything is sent to them.
    {"AllowTestServers", "0"},
    // The 8-digit PIN that the login dialogs hand to the crypto library for a fingerprint key,
    // which asks for no typed PIN.
    {"FingerprintKeyPin", "52064713"},
    // The starting PIN of a USB key that holds no certificate yet, which the new key registration
    // replaces with the PIN the user chooses.
    {"DefaultKeyPin", "402715"},
    // The manager's request services: connections served at once (more wait for a worker), the
    // longest time a client may take to send one request, and the longest wait for a connection
    // to take written bytes (also each data wait of the socket service).
    {"ServiceConnectionLimit", "64"},
    {"ServiceRequestReadTimeoutMs", "30000"},
    // A request that keeps coming at this many bytes a second or faster has a second more for
    // each of them beyond ServiceRequestReadTimeoutMs: an upload on a slow line is not cut off.
    {"ServiceRequestMinRate", "8192"},
    {"ServiceWriteTimeoutMs", "30000"},
    // Connections of one client address served at once: more from that address wait for one of
    // its own to end, holding no worker, so that slow senders from one address cannot take the
    // workers that other addresses' requests need.
    {"ServiceConnectionsPerAddress", "32"},
    // Connections that wait for their next request, or for the rest of it, at once (they hold
    // no worker, only a descriptor and what they sent); past it the one nearest its time-out is
    // closed. Kept below the process's descriptor limit whatever the setting says.
    {"ServiceIdleConnectionLimit", "10000"},
    // The bytes of arriving requests that a service gathers, all its connections together,
    // before their requests are whole; past it a request is read while it is served.
    {"ServiceGatheredBytesLimit", "268435456"},
    // The longest a TLS handshake of the HTTPS service may take from its first byte;
    // handshakes left unfinished are closed then, and hold the gathering budget no longer.
    {"ServiceHandshakeTimeoutMs", "5000"},
    // Password of the HTTPS service's private key file QVSdkSSL.key.
    {"HttpsKeyPassword", "807162"},
    // The longest idle wait of a session thread before it keeps the bank session alive.
    {"SessionIdleWaitMs", "43200000"},
    // The manager's end waits for its sessions to log their users out: twice the channel's
    // time-out (an exchange under way, then the logout) and this much more; what has not ended
    // then is written to the system log as abandoned and the program ends.
    {"ManagerEndGraceMs", "5000"},
    // The update program QVAs: the bank's server of its version query, digest query and
    // environment report (always HTTPS), the folder address of its downloads (the bank's
    // download server), the time-out of each of its requests, and the largest download it takes.
    {"UpdaterServerHost", "qvserver.bank.example"},
    {"UpdaterServerPort", "443"},
    {"UpdaterDownloadAddress", "http://download.bank.example/download/QV/QVAs/"},
    {"UpdaterHttpTimeoutMs", "5000"},
    {"UpdaterMaxDownloadBytes", "67108864"},
    // The most bytes a ZIP archive of the message downloads may unpack to, all its entries
    // together; a larger archive is refused before it is unpacked.
    {"MessageArchiveMaxBytes", "67108864"},
    // The system check: the longest read of the download-speed probe, and the hosts file it
    // shows.
    {"DownloadSpeedProbeMs", "6000"},
    {"SystemCheckHostsFile", "/etc/hosts"},
};

}  // namespace

std::span<const SettingDefault> SettingDefaults() { return kSettingDefaults; }

}  // namespace platform
