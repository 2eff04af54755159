// One secure-channel round trip to the simulated host on loopback (frame, encryption, HTTP POST on
// the channel's kept-alive connection, the host's decryption and echo, and back) beside a plain
// libcurl POST of the same echo packet in a plain frame to the same server and path: the
// difference is the channel's own cost.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <map>
#include <memory>
#include <string>

#include "comm/channel/frame.h"
#include "comm/channel/host_channel.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/session/handshake.h"
#include "hostsim/server/host_server.h"

namespace {

constexpr int kEcho = 7001;
const char kLabel[] = "QVCom session key";

std::string EchoPacket(size_t size) {
  qvcom::CHostPkgWriter request;
  request.PutInt16(kEcho);
  request.PutString(std::string(size, 'q'), false);
  return request.Finish();
}

// The host, started once for the whole program by main.
struct Host {
  Host() : sim(kLabel) {
    sim.Register(kEcho, [](hostsim::RequestReader& request, hostsim::HostState&) {
      return hostsim::ReplyWriter().String(request.String()).Finish();
    });
    port = std::to_string(sim.Start());
  }
  hostsim::HostSim sim;
  std::string port;
};

Host* g_host = nullptr;

Host& TheHost() { return *g_host; }

void ChannelRoundTrip(benchmark::State& state) {
  Host& host = TheHost();
  qvcom::ChannelAddress address{"127.0.0.1", host.port, hostsim::kServletPath,
                                "NONEPROXY", false,     0};
  qvcom::CHostChannel channel(std::make_unique<qvcom::HttpFrameTransport>(std::move(address), ""));
  const std::map<std::string, std::string> information{{"CNAME", "bench"}};
  std::map<std::string, std::string> properties;
  qvcom::Handshake(channel, {"127.0.0.1", &information, &properties, nullptr, nullptr});
  const std::string packet = EchoPacket(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(channel.Send(packet));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void PlainCurlPost(benchmark::State& state) {
  Host& host = TheHost();
  const std::string frame = qvcom::MakeFrameHeader(qvcom::kFormPlain, qvcom::kCipherNone, 0) +
                            EchoPacket(static_cast<size_t>(state.range(0)));
  const std::string url = "http://127.0.0.1:" + host.port + "/" + hostsim::kServletPath;
  CURL* curl = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  std::string reply;
  for (auto _ : state) {
    reply.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, frame.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(frame.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("the POST failed");
    benchmark::DoNotOptimize(reply);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(ChannelRoundTrip)->Name("channel_round_trip/qvcom/1KB")->Arg(1024);
BENCHMARK(ChannelRoundTrip)->Name("channel_round_trip/qvcom/16KB")->Arg(16 * 1024);
BENCHMARK(PlainCurlPost)->Name("channel_round_trip/ref/1KB")->Arg(1024);
BENCHMARK(PlainCurlPost)->Name("channel_round_trip/ref/16KB")->Arg(16 * 1024);

// The host's server threads use OpenSSL (the handshake, the channel's cipher), so they must end
// before the exit handlers run OpenSSL's clean-up: a thread that ends after it crashes in the
// release of its OpenSSL state. The host therefore lives in main, not in a function's static.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_host = new Host();
  benchmark::RunSpecifiedBenchmarks();
  delete g_host;
  g_host = nullptr;
  benchmark::Shutdown();
  return 0;
}
