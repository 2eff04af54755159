// One exchange recorded by the QVCom double, as the double keeps it and as the C++ wrapper
// (qvtest::QvComRequest) hands it to tests. Fields as qvcom_double_control.h describes them.
#pragma once

#include <cstdint>
#include <string>

namespace qvcom_double {

struct Exchange {
  std::string entry;
  std::string key;
  std::string text;
  std::string data;
  std::string host;
  std::string proxy;
  int32_t mode = 0;
  int32_t flag = 0;
  uint32_t thread = 0;
};

}  // namespace qvcom_double
