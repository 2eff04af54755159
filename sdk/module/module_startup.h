// Start-up, readiness checks and tear-down of QVSDK's module objects.
//
// The module works on seven process-wide objects: the bindings of QVBase (g_QVBase), QVCom
// (g_QVCom) and QVCrypt (g_QVCrypt), the system parameter tables (g_SysProperty), the system
// information (g_SysInfo), the run-time holder (g_GlobalVar) and the expression evaluator
// (g_QVExpression). Init creates them, or the first call of any export that checks readiness
// does; they live until the library leaves the process (StopModule from the entry point).
//
// Start: QVBase is loaded from the installation that the application name's registry key names
// and started with APPNAM and CONTYP "1"; it loads gdm, QVCrypt and QVCom and publishes their
// module handles under "SYS:BASEDLL:QVCOM" and "SYS:BASEDLL:QVCRYPT", on which the bindings are
// built. The module counts as started for a thread when the six objects other than the evaluator
// exist and the thread has a container of its own in the global store.
//
// Application name: "QvSdk" until an Init passes a name; a name given to Init must consist of
// ASCII letters, digits and underscores only (it becomes part of a registry key and of library
// paths), otherwise Init answers -9 and changes nothing. The name "QuayView" (the product
// family's own client) lifts the request field checks and the call-frequency limits; the
// framework log notes once per process that it is active.
//
// Results: 0; -9 with the failure's text in the message buffer (any start failure); -4 with
// "SDK0025" (no user logged in); -5 with the frequency guard's translated refusal. Message ids
// are left untranslated here: the export wrapper translates every failure text.
//
// Threads: starting and stopping are serialised by one module lock; the readiness checks take it
// briefly. A failed start on one thread deletes only the objects that attempt created, so that
// the requests other threads are running keep theirs. A second Init on a thread whose container
// holds a logged-in user (SYS:USER:STATUS not 0) keeps that session: the system information is
// not filled again, because doing so would reset the status and end the live login.
#pragma once

#include <string>
#include <string_view>

#include "framework/bindings/t_qv_base.h"
#include "sdk/module/expression_evaluator.h"

inline constexpr char kDefaultAppName[] = "QvSdk";

// The module objects declared here; the others are declared by their own units.
extern TQVBase* g_QVBase;
extern ExpressionEvaluator* g_QVExpression;

// Export Init: starts the module for the calling thread when it is not started, then registers
// the thread with the store and fills the system information (unless a user is logged in on the
// thread's container). A null name or a length of 0 or less means the remembered name.
int InitImpl(const char* name, int length, char* message);
// Creates the objects that are missing and starts QVBase on the calling thread. Objects created
// before a failure stay; InitImpl releases them.
int StartModule(const char* name, int length, char* message);
// Deletes every module object once and releases the store binding; the application name is
// kept.
void StopModule();
bool IsModuleStarted();
// The first check of every body: starts the module when needed; with loginNeeded, -4 unless the
// calling thread's user is logged in online (status 1).
int EnsureModuleReady(bool loginNeeded, char* message);
// EnsureModuleReady, then the call-frequency check of the call type (FREQ_QUERY, FREQ_OPERATE,
// FREQ_NOTIFY).
int EnsureCallAllowed(bool loginNeeded, int callType, char* message);

// The request definition engine's refresh at a login (RefreshProfilesAtLogin) over the module's
// engine environment; true without doing anything while the module has none.
bool RefreshModuleProfiles(std::string& error);
// The definition road of a fixed-argument function (CheckInterfaceVisible) over the module's
// engine environment: 0 with a new result buffer in *result and its length, or a failure code
// with its text in the message buffer (-9 while the module has no engine).
int RunModuleLegacyFlow(const std::string& name, const char* arguments, const char* table,
                        char** result, int* length, char* message);

// QVBase's trace text (TQVBase::TraceLog); empty while the base-module binding does not exist.
std::string BaseModuleTraceText();

// The remembered application name.
std::string RememberedAppName();
// Letters, digits and underscores only, at least one character.
bool IsValidAppName(std::string_view name);
