/*
 * Carries a definition-driven request to the host and repeats it until the resume rule finds
 * nothing more to send. CallHostWithResume fills a HostCall with mode and code, and Exchange
 * chooses the loop that sends through it. The loops rewrite the caller's request from round to
 * round and gather the replies in output, so request may no longer hold its first content
 * afterwards. A failure comes as a TException or as the bound's text, and both end as false with
 * error set.
 */
#include "sdk/engine/host_resume.h"

#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/exchange_bound.h"

namespace {

constexpr int kDefaultBatchSize = 100;

struct HostCall {
  int mode = 0;
  QVString code;

  void Send(const QVIniPlus& request, QVIniPlus& reply) const {
    TQVCom* com = g_QVCom;
    if (com == nullptr) throw TException("SDK0191");
    com->Comm(mode, code, request, reply);
  }
};

QVString Trimmed(const DefinitionItems& items, const char* key, const char* fallback = "") {
  QVString text = StrUtil::Trim(ItemValue(items, key));
  return text.empty() ? QVString(fallback) : text;
}

// An absent or empty section reads as an empty text, which ends both the flag loop and the key
// loop instead of reading a record that is not there.
QVString FirstRecordField(const QVIniPlus& packet, const QVString& section, const QVString& field) {
  return packet.GetSectionSize(section) > 0 ? packet.GetField(section, field, 0) : QVString();
}

bool ResumeByFlag(const HostCall& host, const QVString& section, const QVString& field,
                  QVIniPlus& request, QVIniPlus& output, QVString& error) {
  // The section names are taken before the first round because request is cleared later; a section
  // missing from one reply can therefore return in a following round.
  const QVStringVector names = request.GetSectionNames();
  ExchangeBound bound(host.code);
  for (;;) {
    QVIniPlus reply;
    host.Send(request, reply);
    const bool more = FirstRecordField(reply, section, field) == "Y";
    if (more) {
      request.clear();
      for (const QVString& name : names)
        if (reply.GetSectionSize(name) > 0)
          request.SetVecProperty(name, reply.GetVecProperty(name));
    }
    output.Add(reply);
    if (!more) return true;
    error = bound.Continue();
    if (!error.empty()) return false;
  }
}

// The NUL after each key keeps the borders visible: the keys "AB", "C" and "A", "BC" give
// different texts when the bound compares them.
QVString JoinedKeys(const QVStringVector& keys) {
  QVString joined;
  for (const QVString& key : keys) joined += key + '\0';
  return joined;
}

bool ResumeByKeyFields(const HostCall& host, const QVString& section, const QVString& fieldText,
                       QVIniPlus& request, QVIniPlus& output, QVString& error) {
  QVStringVector fields = fieldText.Split(" ;", true);
  // At least one field must exist, since keys[0] is read below whatever the split gives.
  if (fields.empty()) fields.push_back(QVString());
  QVStringVector keys(fields.size());
  ExchangeBound bound(host.code);
  for (;;) {
    // The first round writes empty keys, replacing values the caller put in these fields of record
    // 0; later rounds write the keys of the previous reply.
    for (size_t i = 0; i < fields.size(); ++i) request.PutField(section, fields[i], keys[i], 0);
    const QVString sent = JoinedKeys(keys);
    QVIniPlus reply;
    host.Send(request, reply);
    for (size_t i = 0; i < fields.size(); ++i)
      keys[i] = FirstRecordField(reply, section, fields[i]);
    output.Add(reply);
    if (keys[0].empty()) return true;
    error = bound.Continue(sent, JoinedKeys(keys));
    if (!error.empty()) return false;
  }
}

bool ResumeInBatches(const HostCall& host, const QVString& section, int batchSize,
                     QVIniPlus& request, QVIniPlus& output) {
  const QVPropertyVector records = request.GetVecProperty(section);
  QVPropertyVector batch;
  for (size_t i = 0; i < records.size(); ++i) {
    batch.push_back(records[i]);
    // With 250 records and a size of 100, calls go out after records 100, 200 and 250. A size of 0
    // never equals the count after a push, so all records go in one call; without records nothing
    // is sent and the result is still true.
    if (static_cast<int>(batch.size()) != batchSize && i + 1 != records.size()) continue;
    request.SetVecProperty(section, batch);
    QVIniPlus reply;
    host.Send(request, reply);
    output.Add(reply);
    batch.clear();
  }
  return true;
}

bool Exchange(const HostCall& host, const DefinitionItems& resumeItems, QVIniPlus& request,
              QVIniPlus& output, QVString& error) {
  const QVString section = Trimmed(resumeItems, "RESUMEINTF", "CLTDALCOD");
  const QVString field = Trimmed(resumeItems, "RESUMEFLD", "DALCOD");
  const QVString type = Trimmed(resumeItems, "RESUMETYPE");
  try {
    if (type == "A") return ResumeByFlag(host, section, field, request, output, error);
    if (type == "B") return ResumeByKeyFields(host, section, field, request, output, error);
    if (type == "C")
      return ResumeInBatches(host, section, ResumeBatchSize(ItemValue(resumeItems, "RESUMEUNIT")),
                             request, output);
    host.Send(request, output);
    return true;
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
}

}  // namespace

int ResumeBatchSize(const QVString& unit) {
  const std::string text = StrUtil::Trim(unit);
  // Nine digits at most keep std::stoi within int: "999999999" fits, while "9999999999" would
  // throw.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return kDefaultBatchSize;  // more than nine digits cannot be a batch size either
  return std::stoi(text);
}

bool CallHostWithResume(const DefinitionItems& requestItems, const DefinitionItems& resumeItems,
                        QVIniPlus& request, QVIniPlus& output, QVString& error, bool check) {
  HostCall host;
  host.mode = StrUtil::ToInt(ItemValue(requestItems, "REQNUM"));
  host.code = ItemValue(requestItems, "PRID");
  try {
    if (check) {
      error = CheckCallFrequencyByCode(host.code);
      if (!error.empty()) return false;
    }
    if (!Exchange(host, resumeItems, request, output, error)) return false;
    if (check) StampCallFrequencyByCode(host.code);
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
  return true;
}
