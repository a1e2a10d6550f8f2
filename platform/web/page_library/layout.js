// Where the picture sits on the page: on whole device pixels, laid out again whenever the
// viewport or the device pixel ratio changes.
mergeInto(LibraryManager.library, {
  $QuillmereLayout__deps: ['$QuillmereCanvas'],
  $QuillmereLayout: {
    // The largest whole number of device pixels a page pixel that fits the visible viewport,
    // centred on the black page on whole device pixels, so that every column and row of the
    // picture is as wide as every other. A viewport smaller than the picture shrinks it to fit.
    Fit: function() {
      var canvas = QuillmereCanvas.Find();
      if (canvas === null) {
        return;
      }
      var view = window.visualViewport;
      var perCss = (window.devicePixelRatio || 1) * (view ? view.scale : 1);
      var cssWidth = view ? view.width : window.innerWidth;
      var cssHeight = view ? view.height : window.innerHeight;
      // A hair's tolerance: the viewport in device pixels is whole, its CSS size may not be.
      var width = Math.floor(cssWidth * perCss + 0.01);
      var height = Math.floor(cssHeight * perCss + 0.01);
      var fit = Math.min(width / canvas.width, height / canvas.height);
      var scale = fit >= 1 ? Math.floor(fit) : fit;
      var shownWidth = Math.floor(canvas.width * scale);
      var shownHeight = Math.floor(canvas.height * scale);
      var left = Math.floor((width - shownWidth) / 2) / perCss + (view ? view.offsetLeft : 0);
      var top = Math.floor((height - shownHeight) / 2) / perCss + (view ? view.offsetTop : 0);
      canvas.style.width = shownWidth / perCss + 'px';
      canvas.style.height = shownHeight / perCss + 'px';
      canvas.style.left = left + 'px';
      canvas.style.top = top + 'px';
    },

    // Lays the picture out again when the device pixel ratio changes without a resize (browser
    // zoom does resize; a window moved to another monitor may not).
    WatchPixelRatio: function() {
      if (typeof window.matchMedia !== 'function') {
        return;
      }
      var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var changed = function() {
        query.removeEventListener('change', changed);
        QuillmereLayout.Fit();
        QuillmereLayout.WatchPixelRatio();
      };
      query.addEventListener('change', changed);
    },

    // Lays it out again on every change of the window's or the visible viewport's size or place.
    Listen: function() {
      window.addEventListener('resize', QuillmereLayout.Fit);
      if (window.visualViewport) {
        window.visualViewport.addEventListener('resize', QuillmereLayout.Fit);
        window.visualViewport.addEventListener('scroll', QuillmereLayout.Fit);
      }
      QuillmereLayout.WatchPixelRatio();
    },
  },

  // The viewport's size in CSS pixels; 0 when the page has no canvas to show the screen in.
  quillmere_page_viewport_width__deps: ['$QuillmereCanvas'],
  quillmere_page_viewport_width: function() {
    return QuillmereCanvas.Find() !== null ? window.innerWidth : 0;
  },
  quillmere_page_viewport_height__deps: ['$QuillmereCanvas'],
  quillmere_page_viewport_height: function() {
    return QuillmereCanvas.Find() !== null ? window.innerHeight : 0;
  },
});
