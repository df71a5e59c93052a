#pragma once
// Turns for acting on finished requests one at a time in the order they finished, when they are
// awaited by separate timed sequences: the engine resumes sequences in the order they were started,
// so a sequence whose request finished later must let the earlier one go first.
//
// Shared (std::shared_ptr) between the waiters, so a ticket never outlives the order it is in.
#include <memory>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace lotus {

class HttpCompletionOrder {
 public:
  class Ticket {
   public:
    // `request` must outlive the ticket (both live in the same coroutine frame).
    Ticket(std::shared_ptr<HttpCompletionOrder> order, const HttpRequest& request);
    ~Ticket() { Leave(); }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

    // The request is done and no other waiting request finished before it.
    bool Ready() const;
    // Gives up the place, so that a waiter after this one can go even if this one's work throws.
    void Leave();

   private:
    std::shared_ptr<HttpCompletionOrder> order_;
    const HttpRequest* request_;
  };

 private:
  std::vector<const HttpRequest*> waiting_;
};

}  // namespace lotus
