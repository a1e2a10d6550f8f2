// The visitor's keys and taps, as the program's key events: every key goes to it, and a tap on
// the moving picture ends it as Esc does.
mergeInto(LibraryManager.library, {
  $QuillmereInput__deps: ['$QuillmerePage', '$QuillmereEvents', '$QuillmereAttention',
                          '$QuillmereCanvas'],
  $QuillmereInput: {
    // Keys go to the program, Tab included, which stays on the page rather than moving the
    // focus to the browser's toolbar and stopping the picture; Esc ends it. Embedded, Tab also
    // moves on to the page around it, as from any other part of that page.
    Key: function(event) {
      if (QuillmerePage.dialogOpen || QuillmerePage.ended) {
        return;
      }
      if (event.key === 'Tab' && !QuillmerePage.embedded) {
        event.preventDefault();
      }
      QuillmereEvents.Push(event.type === 'keydown' ? QuillmerePage.kKeyDown : QuillmerePage.kKeyUp,
                           (event.keyCode & 0xFF) | (event.repeat ? 0x100 : 0));
    },

    // A tap (or click) on the moving picture ends it, as Esc does; one on the black around it
    // does not. One that gives the page the focus only starts it: it was pressed before the
    // page had the focus (the focus may come before the press is handed to the page), or no
    // frame has been shown since. An embedded page waiting for Play starts at a press anywhere.
    Press: function(event) {
      QuillmerePage.pressEnds = QuillmerePage.attentive && !QuillmerePage.dialogOpen &&
                                event.timeStamp > QuillmerePage.attentionSince &&
                                QuillmerePage.frames !== QuillmerePage.framesAtAttention &&
                                event.target === QuillmereCanvas.Find();
      if (QuillmerePage.waitsFor === 'embedded' && !QuillmerePage.dialogOpen &&
          !QuillmerePage.ended) {
        QuillmereAttention.Start();
      }
    },
    Tap: function() {
      if (!QuillmerePage.pressEnds || QuillmerePage.ended) {
        return;
      }
      QuillmerePage.pressEnds = false;
      QuillmereEvents.Push(QuillmerePage.kKeyDown, QuillmerePage.kEscape);
      QuillmereEvents.Push(QuillmerePage.kKeyUp, QuillmerePage.kEscape);
    },
  },
});
