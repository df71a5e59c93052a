#pragma once
// Misbehaviours the service can be told to show, so that clients' failure paths can be tested.
namespace lotus::site {

struct Faults {
  int delayMs = 0;         // wait before every answer
  int status = 0;          // when not 0, every POI list answer has this HTTP status and a body
                           // {"code": STATUS, "message": ..} without "result"
  bool truncate = false;   // every answer with a body (pictures too) announces its full length,
                           // sends half the body, then closes the connection
  bool malformed = false;  // POI list and directions bodies are cut in half, so they do not parse

  friend bool operator==(const Faults&, const Faults&) = default;
};

}  // namespace lotus::site
