/*
 * Wraps simdjson elements in typed getters that return zero, false or empty when simdjson reports
 * an error, and converts whole subtrees to nlohmann values. Numbers need the most care, because
 * simdjson's signed and unsigned kinds do not split where nlohmann's do. Nodes are light handles
 * into the parser's memory, so a JsonDocument must be parsed first and kept while they are in use.
 */
#include "engine/json_node.h"

namespace engine {

using simdjson::dom::element_type;

// simdjson uses UINT64 only for values too large for a signed 64-bit integer. A plain 5 arrives as
// INT64 and counts as unsigned by its sign; -5 does not.
bool JsonNode::isUnsigned() const {
  if (type() == element_type::UINT64) return true;
  int64_t v = 0;
  return type() == element_type::INT64 && e_.get_int64().get(v) == simdjson::SUCCESS && v >= 0;
}

// Integers go straight to float, as a detour through double could round a large one twice.
float JsonNode::asFloat() const {
  switch (type()) {
    case element_type::INT64:
      return static_cast<float>(asInt());
    case element_type::UINT64:
      return static_cast<float>(asUnsigned());
    default:
      return static_cast<float>(asDouble());
  }
}

double JsonNode::asDouble() const {
  switch (type()) {
    case element_type::INT64:
      return static_cast<double>(asInt());
    case element_type::UINT64:
      return static_cast<double>(asUnsigned());
    default: {
      double v = 0;
      return e_.get_double().get(v) == simdjson::SUCCESS ? v : 0;
    }
  }
}

// simdjson refuses to read a too large unsigned value as signed, which would give 0 here. The cast
// keeps the bits instead: 18446744073709551615 becomes -1.
long long JsonNode::asInt() const {
  if (type() == element_type::UINT64) return static_cast<long long>(asUnsigned());
  int64_t v = 0;
  return e_.get_int64().get(v) == simdjson::SUCCESS ? v : 0;
}

unsigned long long JsonNode::asUnsigned() const {
  if (type() == element_type::INT64) return static_cast<unsigned long long>(asInt());
  uint64_t v = 0;
  return e_.get_uint64().get(v) == simdjson::SUCCESS ? v : 0;
}

bool JsonNode::asBool() const {
  bool v = false;
  return e_.get_bool().get(v) == simdjson::SUCCESS && v;
}

std::string JsonNode::asString() const {
  std::string_view v;
  return e_.get_string().get(v) == simdjson::SUCCESS ? std::string(v) : std::string();
}

// Walks every member rather than stopping at the first match, so {"a":1,"a":2} gives 2 for "a".
// Each lookup therefore costs the length of the object.
std::optional<JsonNode> JsonNode::find(std::string_view key) const {
  simdjson::dom::object o;
  if (e_.get_object().get(o) != simdjson::SUCCESS) return std::nullopt;
  std::optional<JsonNode> last;
  for (auto field : o)
    if (field.key == key) last.emplace(field.value);
  return last;
}

std::vector<JsonNode> JsonNode::elements() const {
  std::vector<JsonNode> out;
  simdjson::dom::array a;
  if (e_.get_array().get(a) != simdjson::SUCCESS) return out;
  // The size only reserves room; simdjson caps the count it stores for very long arrays, and the
  // loop still visits every element.
  out.reserve(a.size());
  for (simdjson::dom::element x : a) out.emplace_back(x);
  return out;
}

// Copies the value and all below it, so the result does not depend on the document. It recurses
// once per level of nesting, and assigning by key lets the last duplicate win.
nlohmann::json JsonNode::toJson() const {
  switch (type()) {
    case element_type::OBJECT: {
      nlohmann::json o = nlohmann::json::object();
      simdjson::dom::object members;
      if (e_.get_object().get(members) == simdjson::SUCCESS)
        for (auto field : members) o[std::string(field.key)] = JsonNode(field.value).toJson();
      return o;
    }
    case element_type::ARRAY: {
      nlohmann::json a = nlohmann::json::array();
      for (const JsonNode& x : elements()) a.push_back(x.toJson());
      return a;
    }
    case element_type::INT64:
      // nlohmann's own parser stores whole numbers from 0 up as unsigned, so 5 is converted that
      // way and -5 stays signed.
      return isUnsigned() ? nlohmann::json(asUnsigned()) : nlohmann::json(static_cast<int64_t>(asInt()));
    case element_type::UINT64:
      return nlohmann::json(asUnsigned());
    case element_type::DOUBLE:
      return nlohmann::json(asDouble());
    case element_type::STRING:
      return nlohmann::json(asString());
    case element_type::BOOL:
      return nlohmann::json(asBool());
    case element_type::NULL_VALUE:
      return nullptr;
  }
  return nullptr;
}

bool JsonDocument::parse(const std::string& text, const std::string& name, std::string& error) {
  // A byte-order mark, as some editors write one, is not part of the document.
  std::string_view body = text;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  // The parser keeps its own copy of what the nodes need, so the text may go afterwards. Parsing
  // again with the same document reuses that memory and invalidates the earlier nodes.
  if (parser_.parse(body.data(), body.size()).get(root_) == simdjson::SUCCESS) return true;
  error = name + ": is not valid JSON";
  return false;
}

}  // namespace engine
