// The program's message box, as a dialog in the page.
mergeInto(LibraryManager.library, {
  // A dialog in the page (role alertdialog) with the caption, the text and an OK button, which
  // keeps the focus while it is up; returns once Enter (or Esc) or a click has closed it.
  quillmere_page_message_box__deps: ['$QuillmerePage', '$QuillmereWords'],
  quillmere_page_message_box: function(textPointer, captionPointer) {
    var text = UTF8ToString(textPointer);
    var caption = UTF8ToString(captionPointer);
    // This function runs twice, as it sleeps and as it wakes; only the first gets here.
    return Asyncify.handleSleep(function(wakeUp) {
      console.error(caption + ': ' + text);
      var dialog = document.createElement('div');
      dialog.className = 'message-box';
      dialog.setAttribute('role', 'alertdialog');
      dialog.setAttribute('aria-modal', 'true');
      var heading = document.createElement('h2');
      heading.id = 'message-box-caption';
      heading.textContent = caption;
      var body = document.createElement('p');
      body.id = 'message-box-text';
      body.textContent = text;
      var ok = document.createElement('button');
      ok.type = 'button';
      ok.textContent = 'OK';
      dialog.setAttribute('aria-labelledby', heading.id);
      dialog.setAttribute('aria-describedby', body.id);
      dialog.append(heading, body, ok);
      var closed = false;
      var close = function(event) {
        if (event.type === 'keydown' && event.key === 'Tab') {
          event.preventDefault();  // OK is the dialog's one control: the focus stays on it
          ok.focus();
          return;
        }
        if (event.type === 'keydown' && event.key !== 'Enter' && event.key !== 'Escape') {
          return;
        }
        event.preventDefault();
        if (closed) {
          return;
        }
        closed = true;
        window.removeEventListener('keydown', close, true);
        dialog.remove();
        QuillmerePage.dialogOpen = false;
        wakeUp();
      };
      ok.addEventListener('click', close);
      window.addEventListener('keydown', close, true);
      QuillmerePage.dialogOpen = true;
      QuillmereWords.Show();
      document.body.append(dialog);
      ok.focus();
    });
  },
});
