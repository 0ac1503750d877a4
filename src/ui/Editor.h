#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace snipvault {

class Program;
class TextEditForm;

// The editor window: one saved entry at length, written back only by Save or a Yes on closing.
class Editor {
  public:
    Editor(Program& program, std::function<bool()> save);

    // Wires a freshly created editor window to the handlers below.
    void wire(TextEditForm& form);

    void Text_DblClick(int index);
    void Text1_Change();
    void Sav_Click();
    // False when the save after a Yes failed.
    bool CloseEditor();
    void Form_Unload(std::int16_t& Cancel);
    void Form_Resize();

    std::u16string caption(bool dirty) const;

  private:
    Program& m_program;
    std::function<bool()> m_save;
};

} // namespace snipvault
