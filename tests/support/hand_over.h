// A later launch's hand-over as the tests make it: the path handed to the program listening in
// folder, true only when it took it (a program that closes sets *error to say so).
#pragma once

#include <string>

#include "platform/instance_channel.h"

namespace test {

inline bool HandOverToRunningInstance(const std::string& path, const std::string& folder,
                                      std::string* error = nullptr, int timeoutMs = 5000) {
  const qorn::HandOverAnswer answer = qorn::SendToRunningInstance(path, folder, error, timeoutMs);
  if (answer == qorn::HandOverAnswer::kClosing && error != nullptr)
    *error = "the running program is closing and takes no document";
  return answer == qorn::HandOverAnswer::kTaken;
}

}  // namespace test
