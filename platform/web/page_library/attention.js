// The page having the visitor's attention: visible, with the focus (or embedded) and let move.
// Each change is told to the program once, as an event.
mergeInto(LibraryManager.library, {
  $QuillmereAttention__deps: ['$QuillmerePage', '$QuillmereEvents', '$QuillmereWords'],
  $QuillmereAttention: {
    // Whether the visitor can see the page, it takes the keys (or is embedded) and it may move.
    Attentive: function() {
      return QuillmerePage.started && document.visibilityState === 'visible' &&
             (QuillmerePage.embedded || document.hasFocus());
    },

    // The visitor has pressed Play, or clicked the embedded page.
    Start: function() {
      if (!QuillmerePage.started) {
        QuillmerePage.started = true;
        QuillmereAttention.Changed();
      }
    },

    Changed: function() {
      var now = QuillmereAttention.Attentive();
      if (now !== QuillmerePage.attentive) {
        QuillmerePage.attentive = now;
        if (now) {
          QuillmerePage.attentionSince = performance.now();
          QuillmerePage.framesAtAttention = QuillmerePage.frames;
          QuillmerePage.hintUntil = QuillmerePage.frames + QuillmerePage.kHintFrames;
        }
        QuillmereEvents.Push(QuillmerePage.kAttention, now ? 1 : 0);
      }
      QuillmereWords.Show();
    },
  },

  quillmere_page_attentive__deps: ['$QuillmereAttention'],
  quillmere_page_attentive: function() {
    return QuillmereAttention.Attentive() ? 1 : 0;
  },
});
