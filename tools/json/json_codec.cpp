// Parsing and printing JSON text. The only file that includes the JSON
// library (costly to compile): it converts between the library's values and
// JsonValue.
#include "tools/json/json_value.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

struct JsonCodec {
  static JsonValue From(const json& j) {
    JsonValue v;
    switch (j.type()) {
      case json::value_t::boolean: v.value_ = j.get<bool>(); break;
      case json::value_t::number_integer: v.value_ = j.get<int64_t>(); break;
      case json::value_t::number_unsigned: v.value_ = j.get<uint64_t>(); break;
      case json::value_t::number_float: v.value_ = j.get<double>(); break;
      case json::value_t::string: v.value_ = j.get<std::string>(); break;
      case json::value_t::array: {
        JsonValue::Array a;
        a.reserve(j.size());
        for (const json& e : j) a.push_back(From(e));
        v.value_ = std::move(a);
        break;
      }
      case json::value_t::object: {
        JsonValue::Object o;
        for (const auto& [key, e] : j.items()) o.emplace(key, From(e));
        v.value_ = std::move(o);
        break;
      }
      default: break;  // null; binary values and "discarded" do not come from the parser
    }
    return v;
  }

  static json To(const JsonValue& v) {
    return std::visit(
        [](const auto& x) -> json {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            return nullptr;
          } else if constexpr (std::is_same_v<T, JsonValue::Array>) {
            json a = json::array();
            for (const JsonValue& e : x) a.push_back(To(e));
            return a;
          } else if constexpr (std::is_same_v<T, JsonValue::Object>) {
            json o = json::object();
            for (const auto& [key, e] : x) o[key] = To(e);
            return o;
          } else {
            return json(x);
          }
        },
        v.value_);
  }
};

JsonValue JsonValue::Parse(std::string_view text) {
  try {
    return JsonCodec::From(json::parse(text));
  } catch (const json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    std::string what = e.what();
    const size_t cut = what.find("] ");
    throw JsonError("not JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
  }
}

std::string JsonValue::Dump(int indent) const {
  try {
    return JsonCodec::To(*this).dump(indent);
  } catch (const json::exception& e) {  // a string that is not UTF-8
    throw JsonError(e.what());
  }
}
