#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tessel::faults {

// Fault injection, for tests and for hosts that test their own error paths.
//
// Every handle operation counts its calls, per operation and across the whole process, and
// throws LinkError(code) before doing its work when a rule names that call. A delay rule makes
// the call wait on its own thread first and then proceed (or meet a later error rule), so that
// slow servers can be played; other threads' calls are not held up by it. Operation names:
// "Server.GetServerName", "Server.GetSourceKind", "Server.GetProjectExtensions",
// "Server.OpenProject", "Server.CloseProject", "Project.GetFile", "Project.GetSource" (one call
// per source, Project::GetSources included, which sends many in one request: a batch counts its
// calls once the server has answered, each source in turn up to the one that failed, and one a
// rule names fails just as GetSource would, ending the batch),
// "Project.GetRootItem", "Project.Search" (one call per batch), "Project.PrepareSearch",
// "Container.GetFirstItem",
// "Container.GetNextItem", "Item.GetName", "Item.GetGuid", "Item.GetType".
//
// The environment variable TESSEL_FAULTS holds rules in the form Load takes. It is read once,
// before the first counted call or the first use of this API, whichever comes first; a malformed
// value is reported on stderr and ignored. All functions here are thread-safe.

// The `nthCall`-th call of `operation` (counting from 1) throws LinkError(code). Throws
// std::invalid_argument for an unknown operation, a call number of 0 or a code of 0.
void Inject(const std::string& operation, std::uint64_t nthCall, std::int32_t code);
// The same from the `firstCall`-th call on: that call and every later one throw.
void InjectFrom(const std::string& operation, std::uint64_t firstCall, std::int32_t code);

// The `nthCall`-th call of `operation` waits `delay` and then proceeds; `andLater` makes every
// later call wait too. A delay of zero waits not at all (the call is still counted). Throws
// std::invalid_argument for an unknown operation, a call number of 0 or a negative delay.
void InjectDelay(const std::string& operation, std::uint64_t nthCall,
                 std::chrono::milliseconds delay, bool andLater = false);

// Adds the rules of `text`: "Op@N=CODE;Op@N+=CODE;Op@*=CODE;Op@N=delay:MS;..." with CODE in
// decimal or 0x hex (the 32-bit pattern, so 0x800706BA works), "+=" meaning that call and every
// later one, "@*" every call, and "delay:MS" a wait of MS milliseconds (at most a day) before
// the call proceeds ("delay:0" waits not at all). Delays apply wherever they are listed: every
// matching delay is waited out, then the first matching error rule throws. Blanks around the
// parts and empty entries are allowed. A bad rule list throws std::invalid_argument and adds
// nothing.
void Load(const std::string& text);

// Counts one call of the handle operation named `operation` and applies the rules for it, as a
// handle does before its work: waits out a delay, throws an injected LinkError. For servers that
// serve the operations over a transport themselves (tessel-linkd), so that TESSEL_FAULTS of
// their own environment applies to what they serve. Throws std::invalid_argument for an unknown
// name.
void CountServedCall(const std::string& operation);

// Removes every rule (counters keep running).
void Clear();
// Sets every counter back to zero, so that "@1" names the next call again.
void ResetCounters();
// The calls of `operation` counted so far. Throws std::invalid_argument for an unknown name.
std::uint64_t GetCallCount(const std::string& operation);

}  // namespace tessel::faults
