// A user's sessions as the manager's forms see them (FormSessions), with the bank's answers
// scripted by function name and every request recorded; the user is "alice". Also the rows of
// a list view as texts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "forms/form_view.h"
#include "framework/config/qv_ini_plus.h"
#include "manager/core/sessions/form_sessions.h"

namespace tools_test {

inline QVProperty Record(const std::map<std::string, std::string>& fields) {
  QVProperty record;
  for (const auto& [name, value] : fields) record[name] = value;
  return record;
}

// List view rows as captions with sub-items and the selection mark.
inline std::vector<std::string> Shown(const std::vector<forms::ListViewRow>& rows) {
  std::vector<std::string> texts;
  for (const forms::ListViewRow& row : rows) {
    std::string text = row.caption;
    for (const std::string& sub : row.sub_items) text += "|" + sub;
    texts.push_back(text + (row.selected ? " *" : ""));
  }
  return texts;
}

// The bank's answers by function name, and every request sent.
class ScriptedSessions final : public FormSessions {
 public:
  struct Answer {
    int result = 1;
    std::map<std::string, std::vector<std::map<std::string, std::string>>> sections;
    std::string error;
  };
  int Send(const QVString& login, const QVString& function, QVIniPlus& request, QVIniPlus& reply,
           QVString& error) override {
    sent.push_back({function, request});
    EXPECT_EQ(login, "alice");
    const Answer& answer = answers[function];
    for (const auto& [section, records] : answer.sections) {
      for (size_t i = 0; i < records.size(); ++i) {
        reply.PutProperty(section, Record(records[i]), static_cast<int>(i));
      }
    }
    error = answer.error;
    return answer.result;
  }
  bool AuthorisedModes(const QVString& login, QVPropertyVector& out) override {
    out = modes;
    return has_session;
  }

  std::map<std::string, Answer> answers;
  std::vector<std::pair<std::string, QVIniPlus>> sent;
  QVPropertyVector modes;
  bool has_session = true;
};

}  // namespace tools_test
