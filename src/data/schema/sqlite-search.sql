-- The substring index of 商品, SQLite form: finds the products whose quick code, name, code,
-- barcode or supplier holds a piece of text of three characters or more, so that the searches
-- by part of a text (the product chooser, the catalogue's search bar) read the products that
-- hold it instead of every product. An FTS5 table with the trigram tokenizer over 商品's own
-- rows (external content: it stores no copy of them), kept by triggers on 商品; the searches
-- still test their own LIKE conditions on 商品, which decide. It adds no row the back office
-- reads, and a database without it is searched row by row with the same result.
-- Run again on a database that has it, it only reads 商品 into it afresh.
-- Statements end with a semicolon at the line end; the semicolons inside a trigger are
-- followed by a comment, so that the installer does not split there.

CREATE VIRTUAL TABLE IF NOT EXISTS 商品_检索 USING fts5(
    条码, 品名, 编码, 备注, 公司名,
    content='商品', content_rowid='rowid', tokenize='trigram'
);
INSERT INTO 商品_检索 (商品_检索) VALUES ('rebuild');

CREATE TRIGGER IF NOT EXISTS 商品_检索_新增 AFTER INSERT ON 商品 BEGIN
    INSERT INTO 商品_检索 (rowid, 条码, 品名, 编码, 备注, 公司名)
    VALUES (new.rowid, new.条码, new.品名, new.编码, new.备注, new.公司名); -- the new texts
END;
CREATE TRIGGER IF NOT EXISTS 商品_检索_删除 AFTER DELETE ON 商品 BEGIN
    INSERT INTO 商品_检索 (商品_检索, rowid, 条码, 品名, 编码, 备注, 公司名)
    VALUES ('delete', old.rowid, old.条码, old.品名, old.编码, old.备注, old.公司名); -- gone
END;
-- Only a change of a searched text touches the index: new prices do not, nor does an update
-- that writes a product's texts again as they were (an import of the whole product list).
CREATE TRIGGER IF NOT EXISTS 商品_检索_修改 AFTER UPDATE OF 条码, 品名, 编码, 备注, 公司名 ON 商品
WHEN old.条码 IS NOT new.条码 OR old.品名 IS NOT new.品名 OR old.编码 IS NOT new.编码
    OR old.备注 IS NOT new.备注 OR old.公司名 IS NOT new.公司名
BEGIN
    INSERT INTO 商品_检索 (商品_检索, rowid, 条码, 品名, 编码, 备注, 公司名)
    VALUES ('delete', old.rowid, old.条码, old.品名, old.编码, old.备注, old.公司名); -- old out
    INSERT INTO 商品_检索 (rowid, 条码, 品名, 编码, 备注, 公司名)
    VALUES (new.rowid, new.条码, new.品名, new.编码, new.备注, new.公司名); -- new in
END;
