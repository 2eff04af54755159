// Gives the static library one object of its own, so that it builds while an area is empty.
namespace framework_anchor {}
