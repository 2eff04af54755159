// DownByNtfMgr: the business manager of the documents the bank announced by notice. It serves
// "DownMieByNtf" and its earlier form "DownMieByNtfOld" (the announced messages with their
// documents, answered in SDKNTMIE1Y and SDKNTMIE2Y) and "DownImgByNtf" (the announced images,
// answered in SDKNTIMG1Y and SDKNTIMG2Y).
//
// Execute picks the entry of the name, byte for byte, and returns its result unchanged; an
// unserved name gives -9 "Function is not supported by DownByNtfMgr Module. FuncName=<name>".
// Results: 0 success; -1 a host call failed (its text in error); -3 the request's input section
// is missing or holds no record. The manager keeps no state: every thread may call it at once.
#pragma once

#include "framework/types/qv_property.h"
#include "sdk/dispatch/base_business.h"

class DownByNtfMgr final : public BaseBusiness {
 public:
  QVString FunctionList() const override;
  int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
              QVString& error) override;

  // The entries: each checks its input section and calls its worker.
  int DownMieByNtf(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int DownMieByNtfOld(const QVIniPlus& request, QVIniPlus& response, QVString& error);
  int DownImgByNtf(const QVIniPlus& request, QVIniPlus& response, QVString& error);

  // The message workers, given a copy of the first SDKMIELSTX record.
  int DownloadMieFiles(QVProperty record, QVIniPlus& response, QVString& error);
  int DownloadMieFilesOld(QVProperty record, QVIniPlus& response, QVString& error);
};
