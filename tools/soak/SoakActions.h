#pragma once
// The seeded stream of what a careless host and a restless visitor do to a scene: host commands from
// the catalogue with good and malformed payloads, channel calls that make no sense, fingers, walks,
// turns, camera flips, location outages and reloads of the scene. Each action is one or more runner
// directives with their arguments, so the soak drives the module exactly as a script would.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/host/Directive.h"
#include "tools/soak/SoakScene.h"

namespace lotus::soak {

struct SoakStep {
  std::string directive;
  host::Args args;
};

struct SoakAction {
  std::string kind;  // what the action stands for, as the soak's figures count it
  std::vector<SoakStep> steps;
};

// The scene's set-up and its opening again, then a few seconds: the state every memory sample is taken in.
std::vector<SoakStep> ResetSteps(const SoakScene& scene, const std::string& siteAddress);

class SoakActionStream {
 public:
  // `siteAddress`: the demo site service the navigation scene's domain points back to (empty: none).
  SoakActionStream(const SoakScene& scene, std::uint64_t seed, std::string siteAddress, int screenWidth,
                   int screenHeight);

  SoakAction Next();

 private:
  SoakAction HostCommand();
  SoakAction MalformedMessage();
  SoakAction ChannelCall();
  SoakAction Fingers();
  SoakAction Device();
  SoakAction Reload();
  SoakAction Detour();
  SoakAction BadDomain();

  std::string Pick(const std::vector<std::string>& choices);
  std::string BadJson();
  std::string OddNumber();
  std::string OddText();
  std::string Pixel(bool vertical);
  std::string Number(double min, double max);
  bool Chance(double p);
  SoakStep Send(const std::string& name, const std::string& payload);
  SoakStep OpenScene();

  const SoakScene& scene_;
  std::mt19937_64 random_;
  std::string siteAddress_;
  int width_;
  int height_;
};

}  // namespace lotus::soak
