// Fuzz target of the HTTP request extent against the HTTP library's own parser. The HTTP service
// gathers a request until its extent says it is whole, then hands the library exactly those
// bytes; a read beyond them takes what the connection holds at that moment. So the two must
// read a request alike, however its bytes come:
// - the extent says whole at the same byte whether the bytes come at once, a byte at a time or
//   in pieces of any size, skips the same empty lines before the request line and refuses the
//   same framing;
// - handed the bytes up to there, past the empty lines skipped, the library never asks for more,
//   reads the request line as the same three words, and (unless the connection ends after its
//   answer) takes every byte of them, so that the next request starts where the extent ends
//   this one;
// - bytes the extent does not hold for whole the library cannot serve without more bytes.
// Requests sent together on one connection are followed in turn.
//
// The first byte chooses the pieces. In the rest, a byte 0xFE followed by a count k and a byte c
// stands for (k + 1) * 64 copies of c, so that short inputs reach the bounds of 8 and 64 KB.
// Built by tools/run_fuzz.sh with clang's libFuzzer.
#include <httplib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "manager/core/service/http_request_extent.h"
#include "manager/core/service/http_request_refusal.h"
#include "manager/core/service/request_byte_budget.h"
#include "manager/core/service/service_limits.h"

namespace {

// The service's header bounds; a small largest request, which the fuzzer reaches.
constexpr size_t kLargestRequest = 512;
constexpr size_t kBodyBytes = kLargestRequest + 256;
constexpr int kMostRequests = 4;

[[noreturn]] void Differ(const char* what, std::string_view bytes) {
  std::fprintf(stderr, "the extent and the library differ: %s\nrequest (%zu bytes): %.*s\n", what,
               bytes.size(), static_cast<int>(std::min<size_t>(bytes.size(), 512)), bytes.data());
  std::abort();
}

std::string Expand(const uint8_t* data, size_t size) {
  constexpr uint8_t kRepeat = 0xFE;
  std::string bytes;
  for (size_t at = 0; at < size; ++at) {
    if (data[at] == kRepeat && at + 2 < size) {
      bytes.append((data[at + 1] + 1u) * 64u, static_cast<char>(data[at + 2]));
      at += 2;
    } else {
      bytes += static_cast<char>(data[at]);
    }
  }
  return bytes;
}

HttpRequestExtent NewExtent() {
  return HttpRequestExtent(kLargestRequestHeaderBytes, kMostRequestHeaderLines, kBodyBytes,
                           kLargestRequest);
}

// The connection as a worker's stream shows it: the gathered bytes, bounded as the service
// bounds them, and nothing more for now beyond them.
class GatheredStream final : public httplib::Stream {
 public:
  explicit GatheredStream(std::string_view gathered)
      : gathered_(gathered),
        bounds_(kLargestRequestHeaderBytes, kMostRequestHeaderLines, kBodyBytes) {}

  bool is_readable() const override { return taken_ < gathered_.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    if (taken_ == gathered_.size()) {
      asked_beyond_ = true;
      return -1;
    }
    const size_t count = std::min(size, gathered_.size() - taken_);
    std::memcpy(ptr, gathered_.data() + taken_, count);
    taken_ += count;
    return bounds_.Take(ptr, count) ? static_cast<ssize_t>(count) : -1;
  }
  ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 1;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 2;
  }
  socket_t socket() const override { return INVALID_SOCKET; }

  size_t taken() const { return taken_; }
  bool asked_beyond() const { return asked_beyond_; }
  bool overrun() const { return bounds_.overrun() != RequestByteBudget::Overrun::kNone; }

 private:
  std::string_view gathered_;
  size_t taken_ = 0;
  bool asked_beyond_ = false;
  RequestByteBudget bounds_;
};

struct Reading {
  bool line_read = false;  // the library read the request line and the header
  std::string method, target, version;
  size_t taken = 0;
  bool asked_beyond = false;
  bool closes = false;  // the service ends the connection after the answer
};

// The library's server as the service sets it up: every request served alike, a header the
// service refuses answered before its body, and every refusal ending the connection.
class LibraryReader final : public httplib::Server {
 public:
  LibraryReader() {
    set_payload_max_length(kLargestRequest);
    const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
      if (request.body.size() > kLargestRequest) reading_.closes = true;
      response.set_content("<echo/>", "text/html");
    };
    Get(".*", serve);
    Post(".*", serve);
    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
      reading_.line_read = true;
      reading_.method = request.method;
      reading_.target = request.target;
      reading_.version = request.version;
      if (RefusalByHeader(request.headers, kLargestRequest) == RequestRefusal::kNone) {
        return HandlerResponse::Unhandled;
      }
      reading_.closes = true;
      return HandlerResponse::Handled;
    });
    set_error_handler(HandlerWithResponse([this](const httplib::Request&, httplib::Response&) {
      reading_.closes = true;
      return HandlerResponse::Unhandled;
    }));
  }

  Reading Read(std::string_view gathered) {
    reading_ = Reading{};
    GatheredStream stream(gathered);
    bool connection_closed = false;
    const bool ok = process_request(stream, false, connection_closed, nullptr);
    reading_.taken = stream.taken();
    reading_.asked_beyond = stream.asked_beyond();
    if (!ok || connection_closed || stream.overrun()) reading_.closes = true;
    return reading_;
  }

 private:
  Reading reading_;
};

// A small generator of piece sizes from the input's first byte.
class Pieces {
 public:
  explicit Pieces(uint8_t seed) : state_(seed * 2654435761u + 1) {}
  size_t Next() {
    state_ = state_ * 1103515245u + 12345u;
    const unsigned shift = (state_ >> 16) % 15;  // pieces of 1 byte to 16 KB
    return 1 + ((state_ >> 8) & ((1u << shift) - 1));
  }

 private:
  uint32_t state_;
};

// The byte at which the extent first holds the request whole, given a byte at a time; 0 when
// it never does. Once whole, it stays whole.
size_t WholeAt(std::string_view bytes) {
  HttpRequestExtent extent = NewExtent();
  for (size_t n = 1; n <= bytes.size(); ++n) {
    if (extent.Whole(bytes.substr(0, n))) {
      if (!extent.Whole(bytes)) Differ("whole, then not whole", bytes);
      return n;
    }
  }
  return 0;
}

// Follows one request from the start of the bytes; the length of the request when the next one
// follows it on the connection, 0 when the connection ends or waits.
size_t FollowRequest(std::string_view bytes, uint8_t seed) {
  const size_t whole_at = WholeAt(bytes);

  HttpRequestExtent at_once = NewExtent();
  if (at_once.Whole(bytes) != (whole_at > 0)) Differ("whole at once, not a byte at a time", bytes);
  HttpRequestExtent in_pieces = NewExtent();
  Pieces pieces(seed);
  size_t end = 0;
  bool whole = false;
  while (!whole && end < bytes.size()) {
    end = std::min(bytes.size(), end + pieces.Next());
    whole = in_pieces.Whole(bytes.substr(0, end));
  }
  if (whole != (whole_at > 0) || (whole && end < whole_at)) {
    Differ("whole in pieces at another byte", bytes);
  }
  if (whole && (at_once.FramingRefusal() != in_pieces.FramingRefusal() ||
                at_once.LeadingBytes() != in_pieces.LeadingBytes())) {
    Differ("the framing read one way only", bytes);
  }

  static LibraryReader* const library = new LibraryReader;
  const size_t leading = at_once.LeadingBytes();
  if (whole_at == 0) {
    // The connection waits for more: the library could not have served it from these bytes.
    const Reading reading = library->Read(bytes.substr(leading));
    if (!reading.asked_beyond && !reading.closes) Differ("held, though the library serves", bytes);
    return 0;
  }
  // A refused framing is answered by the service, never handed to the library.
  if (!at_once.FramingRefusal().empty()) return 0;

  const std::string_view gathered = bytes.substr(leading, whole_at - leading);
  const Reading reading = library->Read(gathered);
  if (reading.asked_beyond) Differ("the library reads beyond the whole request", gathered);
  if (reading.line_read) {
    // The line keeps the rule: its three words, separated by single blanks, ending in CR LF.
    // (The library drops a fragment from the target, which no request's framing depends on.)
    const std::string_view line = gathered.substr(0, gathered.find('\n') - 1);
    const size_t first = line.find(' ');
    const size_t second = line.find(' ', first + 1);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    if (reading.method != line.substr(0, first) ||
        reading.target != target.substr(0, target.find('#')) ||
        reading.version != line.substr(second + 1)) {
      Differ("the request line read otherwise", gathered);
    }
  }
  if (reading.closes) return 0;
  if (reading.taken != gathered.size()) Differ("the library ends the request elsewhere", gathered);
  return whole_at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes = Expand(data + 1, size - 1);
  std::string_view rest = bytes;
  for (int request = 0; request < kMostRequests && !rest.empty(); ++request) {
    const size_t length = FollowRequest(rest, data[0]);
    if (length == 0) break;
    rest.remove_prefix(length);
  }
  return 0;
}
