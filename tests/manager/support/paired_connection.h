// A connection of the waiting room's and the dispatch's tests: one end of a socket pair, whose
// other end the test keeps as the client, having sent what the test says (and lingering after its
// answer when asked).
#pragma once

#include <unistd.h>

#include "manager/core/service/service_connection.h"

class PairedConnection final : public ServiceConnection {
 public:
  PairedConnection(GatheringBudget& budget, int socket, Sent sent, int client,
                   bool lingering = false)
      : ServiceConnection(budget, socket),
        socket_(socket),
        sent_(sent),
        client_(client),
        lingering_(lingering) {}
  ~PairedConnection() override { close(socket_); }
  int Socket() const override { return socket_; }
  Sent SentSoFar() const override { return sent_; }
  bool Lingering() const override { return lingering_; }
  int client() const { return client_; }

 private:
  const int socket_;
  const Sent sent_;
  const int client_;
  const bool lingering_;
};
