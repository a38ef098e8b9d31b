// libcurl is opened when the first transfer needs it, not when the program starts: with the
// libraries it brings (TLS, Kerberos, LDAP, SSH and more), loading and linking it was a large part
// of every start, which most runs never use. The functions of libcurl that this program calls are
// defined here and forward to the library, opened once (thread-safe). When it cannot be opened
// (the reason is logged once) they fail as libcurl fails: no handle, no list, CURLE_FAILED_INIT.
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

#include "foundation/log_sink.h"

namespace qorn {
namespace {

// The library's soname (the ABI of every libcurl 7 and 8).
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct CurlFunctions {
  CURL* (*easyInit)() = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  CURLcode (*globalInit)(long) = nullptr;
  void (*globalCleanup)() = nullptr;
  curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
  void (*slistFreeAll)(curl_slist*) = nullptr;
};

template <typename F>
bool ResolveCurlFunction(void* library, const char* name, F* function) {
  *function = reinterpret_cast<F>(dlsym(library, name));
  return *function != nullptr;
}

// The library's functions, all of them, or null when it cannot be opened.
const CurlFunctions* CurlLibrary() {
  static CurlFunctions functions;
  static bool loaded = false;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* error = dlerror();
      LogMessageAlways("%s not opened: %s", kCurlLibrary, error != nullptr ? error : "?");
      return;
    }
    CurlFunctions f;
    loaded = ResolveCurlFunction(library, "curl_easy_init", &f.easyInit) &&
             ResolveCurlFunction(library, "curl_easy_cleanup", &f.easyCleanup) &&
             ResolveCurlFunction(library, "curl_easy_setopt", &f.easySetopt) &&
             ResolveCurlFunction(library, "curl_easy_perform", &f.easyPerform) &&
             ResolveCurlFunction(library, "curl_easy_getinfo", &f.easyGetinfo) &&
             ResolveCurlFunction(library, "curl_global_init", &f.globalInit) &&
             ResolveCurlFunction(library, "curl_global_cleanup", &f.globalCleanup) &&
             ResolveCurlFunction(library, "curl_slist_append", &f.slistAppend) &&
             ResolveCurlFunction(library, "curl_slist_free_all", &f.slistFreeAll);
    if (!loaded) {
      LogMessageAlways("%s lacks a function this program calls", kCurlLibrary);
      return;
    }
    functions = f;
  });
  return loaded ? &functions : nullptr;
}

}  // namespace
}  // namespace qorn

// The names are in parentheses: curl.h may make some of them macros that check their arguments.
extern "C" {

CURL*(curl_easy_init)(void) {
  const auto* f = qorn::CurlLibrary();
  return f != nullptr ? f->easyInit() : nullptr;
}

void(curl_easy_cleanup)(CURL* handle) {
  if (const auto* f = qorn::CurlLibrary()) f->easyCleanup(handle);
}

// The one value after the option is passed on with the type libcurl reads it with, which the
// option's number range says.
CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
  const auto* f = qorn::CurlLibrary();
  if (f == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = f->easySetopt(handle, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = f->easySetopt(handle, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    using AnyFunction = void (*)();
    result = f->easySetopt(handle, option, va_arg(args, AnyFunction));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = f->easySetopt(handle, option, va_arg(args, curl_off_t));
  } else {
    result = f->easySetopt(handle, option, va_arg(args, void*));
  }
  va_end(args);
  return result;
}

CURLcode(curl_easy_perform)(CURL* handle) {
  const auto* f = qorn::CurlLibrary();
  return f != nullptr ? f->easyPerform(handle) : CURLE_FAILED_INIT;
}

// Every piece of information is written through a pointer.
CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...) {
  const auto* f = qorn::CurlLibrary();
  if (f == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* target = va_arg(args, void*);
  va_end(args);
  return f->easyGetinfo(handle, info, target);
}

CURLcode(curl_global_init)(long flags) {
  const auto* f = qorn::CurlLibrary();
  return f != nullptr ? f->globalInit(flags) : CURLE_FAILED_INIT;
}

void(curl_global_cleanup)(void) {
  if (const auto* f = qorn::CurlLibrary()) f->globalCleanup();
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text) {
  const auto* f = qorn::CurlLibrary();
  return f != nullptr ? f->slistAppend(list, text) : nullptr;
}

void(curl_slist_free_all)(curl_slist* list) {
  if (const auto* f = qorn::CurlLibrary()) f->slistFreeAll(list);
}

}  // extern "C"
