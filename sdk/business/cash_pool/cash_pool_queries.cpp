// The ten queries of CashPoolMgr that run the shared procedure as it stands, each with its
// parameters. SDKNTCASTRS has a course of its own (cash_pool_transactions.cpp).
#include "sdk/business/cash_pool/cash_pool_mgr.h"
#include "sdk/business/cash_pool/cash_pool_query.h"

namespace {

// Both sections must hold a record, so a request with NTAUBRTVY but no NTAUBRTVX ends with -3
// before anything is sent; the dates are read from NTAUBRTVY alone. This is the one query here
// whose period is checked under DateRule::kOrder.
constexpr CashPoolQuery kNTCACINF{
    "NTCACINF", {"NTAUBRTVY", "NTAUBRTVX"}, DateRule::kOrder, "BEGDAT", "SPL100"};
// With one section named, the second element of checkSections is an empty view, which
// CheckCashPoolQuery passes over.
constexpr CashPoolQuery kNTCACHST{"NTCACHST", {"NTAUBLSTY"}, DateRule::kSpan, "BEGDAT", "SPL100"};
constexpr CashPoolQuery kNTCAMTRS{
    "NTCAMTRS", {"NTTRXPTRY", "NTTRXPTRX"}, DateRule::kSpan, "BEGDAT", "RSV100"};
// DateRule::kNone goes with an empty begin field name, as there is no period to judge. The second
// key is still set, so the query is paged.
constexpr CashPoolQuery kNTCRSPSR{"NTCRSPSR", {"NTCRSPSRY"}, DateRule::kNone, "", "RSV100"};
// The begin date stands in BGNDAT here, not BEGDAT; with the wrong name the period check would
// judge the value of another field.
constexpr CashPoolQuery kNTLIRBLL{"NTLIRBLL", {"NTLIRBLLY"}, DateRule::kSpan, "BGNDAT", "RSV50Z"};
constexpr CashPoolQuery kNTLIRFLL{"NTLIRFLL", {"NTLIRFLLY"}, DateRule::kSpan, "BGNDAT", "RSV50Z"};
// The empty last value makes Paged() false: RunCashPoolQuery then sends through EasyComm, and an
// NTCININQX section in the response is not removed.
constexpr CashPoolQuery kNTCININQ{"NTCININQ", {"NTCININQX"}, DateRule::kSpan, "BGNDAT", ""};
constexpr CashPoolQuery kNTALNHST{"NTALNHST", {"NTALNHSTX"}, DateRule::kSpan, "BGNDAT", ""};
constexpr CashPoolQuery kNTCCSINQ{"NTCCSINQ", {"NTCCSINQX"}, DateRule::kSpan, "BGNDAT", ""};
constexpr CashPoolQuery kNTCRSPSL{"NTCRSPSL", {"NTCRSPSLY"}, DateRule::kNone, "", "RSV100"};

}  // namespace

int CashPoolMgr::QueryNTCACINF(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunCashPoolQuery(kNTCACINF, request, response, error);
}
int CashPoolMgr::QueryNTCACHST(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunCashPoolQuery(kNTCACHST, request, response, error);
}
int CashPoolMgr::QueryNTCAMTRS(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunCashPoolQuery(kNTCAMTRS, request, response, error);
}
int CashPoolMgr::QueryNTCRSPSR(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunCashPoolQuery(kNTCRSPSR, request, response, error);
}
int CashPoolMgr::QueryNTLIRBLL(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunCashPoolQuery(kNTLIRBLL, request, response, error);
}
int CashPoolMgr::QueryNTLIRFLL(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunCashPoolQuery(kNTLIRFLL, request, response, error);
}
int CashPoolMgr::QueryNTCININQ(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunCashPoolQuery(kNTCININQ, request, response, error);
}
int CashPoolMgr::QueryNTALNHST(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunCashPoolQuery(kNTALNHST, request, response, error);
}
int CashPoolMgr::QueryNTCCSINQ(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunCashPoolQuery(kNTCCSINQ, request, response, error);
}
int CashPoolMgr::QueryNTCRSPSL(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  return RunCashPoolQuery(kNTCRSPSL, request, response, error);
}
